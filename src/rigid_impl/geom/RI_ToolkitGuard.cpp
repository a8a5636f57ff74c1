/*
 * Admits one toolkit operation at a time through a shared flag, and squares the configured
 * tolerance.
 */
#include "rigid_impl/geom/RI_ToolkitGuard.h"

#include <string>

#include "core/Error.h"
#include "rigid/Config.h"

namespace rigid_impl::geom {

RI_ToolkitGuard::RI_ToolkitGuard(const char* what) : _busy(what) {
    if (running)
        throw core::Error(std::string("Error: ") + what +
                          " cannot start while another polygon operation runs (an iso function must not call back "
                          "into GeomPoly or MarchingSquares)");
    // A refused entry throws before this, and its destructor never runs, so the outer operation's
    // flag stays set.
    running = true;
}

double RI_ToolkitGuard::epsilonSq() noexcept {
    const double e = rigid::Config::epsilon;
    const double e2 = e * e;
    // Only NaN differs from itself.
    return e2 == e2 ? e2 : 0.0;
}

}  // namespace rigid_impl::geom

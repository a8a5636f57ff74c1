#pragma once
// Keeps the polygon toolkit to one operation at a time.
//
// The toolkit's algorithms share static scratch (sweep sets, queues, the
// partition polygon, the marching grids) that each operation leaves empty
// when it returns. An operation that started while another runs (an iso
// function of marching squares calling back into the toolkit) would find
// that scratch half full and corrupt it, so every public entry holds a guard
// for its whole run and a second entry raises core::Error instead. The
// guard also marks the engine busy, so the free lists the operation draws
// on are not emptied under it.

#include "../util/RI_Context.h"

namespace rigid_impl::geom {

class RI_ToolkitGuard final {
public:
    // Raises core::Error naming `what` when a toolkit operation is running.
    explicit RI_ToolkitGuard(const char* what);
    ~RI_ToolkitGuard() { running = false; }
    RI_ToolkitGuard(const RI_ToolkitGuard&) = delete;
    RI_ToolkitGuard& operator=(const RI_ToolkitGuard&) = delete;

    static bool busy() noexcept { return running; }
    // The toolkit's tolerance squared (rigid::Config::epsilon, read at every
    // use); a NaN epsilon counts as 0.
    static double epsilonSq() noexcept;

private:
    util::RI_Context::Busy _busy;
    static inline bool running = false;
};

}  // namespace rigid_impl::geom

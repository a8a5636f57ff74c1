#pragma once
// Makes the public object of an internal record.
//
// Internal records hand out public twins lazily (a vector's `wrapper`, a box's
// corner views). The public classes live in the layer above, so the internals
// do not call their constructors directly: every public class registers under
// its dotted name ("rigid.geom.Vec2"), and the internals make it through the
// class registry with its no-argument constructor. The internals thus keep no
// link-time dependency on the public layer, while the facade's header (for its
// fields and virtual operations) is all they include of it.

#include <string>

#include "core/ClassInfo.h"
#include "core/Error.h"

namespace rigid_impl::geom {

class RI_PublicFactory {
public:
    // A new object of the public class T, registered as `dottedName`, made
    // with its default arguments. Raises core::Error when the public class is
    // not part of the program (nothing of the public layer was linked).
    template <class T>
    static core::Ref<T> make(const char* dottedName) {
        static const core::ClassInfo* info = core::ClassInfo::find(dottedName);
        if (!info) info = core::ClassInfo::find(dottedName);  // registered after the first try
        if (!info || !info->canCreate())
            throw core::Error(std::string("Error: the public class ") + dottedName + " is not linked into this program");
        core::Ref<core::Object> made = info->create();
        return core::Ref<T>(static_cast<T*>(made.get()));
    }
};

}  // namespace rigid_impl::geom

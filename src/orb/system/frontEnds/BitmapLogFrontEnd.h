#pragma once
// The bitmap log entry points. There is no bitmap log in this system: they do
// nothing, so callers may use them unconditionally.

#include <cstdint>
#include <string>

#include "core/ClassInfo.h"

namespace platform::display {
class BitmapData;
}

namespace orb::system::frontEnds {

class BitmapLogFrontEnd : public core::Object {
    CORE_CLASS(BitmapLogFrontEnd)
public:
    BitmapLogFrontEnd() = default;

    virtual void add(platform::display::BitmapData* data, const std::string& name = "") { (void)data, (void)name; }
    virtual void clear() {}
    virtual void clearAt(int32_t index = -1) { (void)index; }
    virtual void viewCache() {}
};

}  // namespace orb::system::frontEnds

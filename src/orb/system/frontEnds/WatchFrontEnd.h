#pragma once
// The watch entry points. There is no watch window in this system: they do
// nothing, so callers may use them unconditionally.

#include <string>

#include "core/ClassInfo.h"

namespace orb::system::frontEnds {

class WatchFrontEnd : public core::Object {
    CORE_CLASS(WatchFrontEnd)
public:
    WatchFrontEnd() = default;

    virtual void add(core::Object* anyObject, const std::string& variableName, const std::string& displayName = "") {
        (void)anyObject, (void)variableName, (void)displayName;
    }
    virtual void remove(core::Object* anyObject, const std::string& variableName) {
        (void)anyObject, (void)variableName;
    }
    virtual void addQuick(const std::string& name, const core::Value& newValue) { (void)name, (void)newValue; }
    virtual void removeQuick(const std::string& name) { (void)name; }
    virtual void addMouse() {}
    virtual void removeMouse() {}
};

}  // namespace orb::system::frontEnds

#pragma once
// What a tracker window shows for objects of one class: the class, the
// names of the variables to watch and a list of extensions. A plain record,
// owned by whoever made it; the debugger front end takes it in
// addTrackerProfile.

#include <string>

#include "core/ClassInfo.h"
#include "core/Record.h"

namespace orb::system::debug {

class TrackerProfile : public core::Object {
    CORE_CLASS(TrackerProfile)
public:
    // The values are kept as given.
    explicit TrackerProfile(const core::ClassInfo* objectClass = nullptr, core::Ref<core::Array> variables = nullptr,
                            core::Ref<core::Array> extensions = nullptr);

    // By name it reads and takes the class's dotted name.
    const core::ClassInfo* objectClass;
    // Variable names (strings).
    core::Ref<core::Array> variables;
    core::Ref<core::Array> extensions;

    // The variables and the extensions, as a debug string.
    std::string toString() const override;
};

}  // namespace orb::system::debug

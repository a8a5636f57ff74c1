#pragma once
// The engine's version record.

#include <cstdint>
#include <string>

#include "core/ClassInfo.h"

namespace orb::system {

class OrbVersion : public core::Object {
    CORE_CLASS(OrbVersion)
public:
    OrbVersion(int32_t major, int32_t minor, int32_t patch, std::string patchVersion = "")
        : major(major), minor(minor), patch(patch), patchVersion(std::move(patchVersion)) {}

    int32_t major;
    int32_t minor;
    int32_t patch;
    std::string patchVersion;

    // "Pomrelwick 3.3.5", with "-" and the patch text when there is one.
    std::string toString() const override;
};

}  // namespace orb::system

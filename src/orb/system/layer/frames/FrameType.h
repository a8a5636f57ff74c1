#pragma once
// Whether a frame's pixels stand upright in their picture or were stored
// turned by a quarter turn (atlas frames only).

#include <string>

namespace orb::system::layer::frames {

enum class FrameType { REGULAR = 0, ROTATED = 1 };

// "FrameType.REGULAR", "FrameType.ROTATED".
inline std::string toString(FrameType type) {
    return type == FrameType::ROTATED ? "FrameType.ROTATED" : "FrameType.REGULAR";
}

}  // namespace orb::system::layer::frames

#pragma once
// The settings of a stroke beside its thickness, colour and alpha.

namespace platform::display {

// How a stroke's thickness follows the scale of the object that draws it.
enum class LineScaleMode { NORMAL, NONE, VERTICAL, HORIZONTAL };

// The ends of an open stroke.
enum class CapsStyle { NONE, ROUND, SQUARE };

// The corners where two segments of a stroke meet.
enum class JointStyle { MITER, ROUND, BEVEL };

}  // namespace platform::display

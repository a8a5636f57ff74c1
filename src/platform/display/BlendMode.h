#pragma once

namespace platform::display {

// How drawn pixels combine with what is under them.
enum class BlendMode { NORMAL, ADD, MULTIPLY, SCREEN };

}  // namespace platform::display

#pragma once
// Stand-in: the controller test screen. The gamepad registry writes one line
// per button press to its log, which does nothing while the screen was never
// created; until the screen exists there is nothing to write to.

#include <string>

namespace states {

class ControllerTestState {
public:
    static void debug(const std::string& text, bool newLine = true) {
        (void)text;
        (void)newLine;
    }
};

}  // namespace states

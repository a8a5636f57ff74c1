#pragma once
// Translation of the window system's key events into the key-code space of
// the stage's keyboard events: letters 65-90, digits 48-57, F1-F12 112-123,
// numeric pad 96-105 and 106/107/109/110, arrows 37-40 and the rest of the
// key table, with the character the key types.
//
// Plain integers in and out so that callers and tests need no window-system
// header.

#include <cstdint>

namespace platform::system {

struct TranslatedKey {
    uint32_t keyCode = 0;   // 0: a key the table does not know
    uint32_t charCode = 0;  // 0: the key types no character
    uint32_t keyLocation = 0;  // 0 standard, 1 left, 2 right, 3 numeric pad
    bool shiftKey = false, ctrlKey = false, altKey = false;
};

// `keycode` is the layout's key symbol, `scancode` the key's position, and
// `modifiers` the modifier state of the event.
TranslatedKey translateSdlKey(int32_t keycode, int32_t scancode, uint16_t modifiers);

}  // namespace platform::system

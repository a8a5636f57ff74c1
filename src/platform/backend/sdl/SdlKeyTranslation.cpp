#include "platform/backend/sdl/SdlKeyTranslation.h"

#include <SDL2/SDL_keyboard.h>

namespace platform::system {

namespace {

constexpr uint32_t kStandard = 0, kLeft = 1, kRight = 2, kNumpad = 3;

struct KeyEntry {
    uint32_t keyCode;
    char plain;    // the character typed without shift (0: none)
    char shifted;  // with shift, on the reference layout
    uint32_t location;
};

// Printable keys of the main block, by their key symbol.
bool printableEntry(int32_t keycode, KeyEntry& entry) {
    if (keycode >= 'a' && keycode <= 'z') {
        const char c = static_cast<char>(keycode);
        entry = {static_cast<uint32_t>(keycode - 'a' + 'A'), c, static_cast<char>(c - 'a' + 'A'), kStandard};
        return true;
    }
    if (keycode >= '0' && keycode <= '9') {
        static constexpr char shiftedDigits[] = ")!@#$%^&*(";
        entry = {static_cast<uint32_t>(keycode), static_cast<char>(keycode), shiftedDigits[keycode - '0'], kStandard};
        return true;
    }
    switch (keycode) {
        case SDLK_SPACE: entry = {32, ' ', ' ', kStandard}; return true;
        case SDLK_SEMICOLON: entry = {186, ';', ':', kStandard}; return true;
        case SDLK_EQUALS: entry = {187, '=', '+', kStandard}; return true;
        case SDLK_COMMA: entry = {188, ',', '<', kStandard}; return true;
        case SDLK_MINUS: entry = {189, '-', '_', kStandard}; return true;
        case SDLK_PERIOD: entry = {190, '.', '>', kStandard}; return true;
        case SDLK_SLASH: entry = {191, '/', '?', kStandard}; return true;
        case SDLK_BACKQUOTE: entry = {192, '`', '~', kStandard}; return true;
        case SDLK_LEFTBRACKET: entry = {219, '[', '{', kStandard}; return true;
        case SDLK_BACKSLASH: entry = {220, '\\', '|', kStandard}; return true;
        case SDLK_RIGHTBRACKET: entry = {221, ']', '}', kStandard}; return true;
        case SDLK_QUOTE: entry = {222, '\'', '"', kStandard}; return true;
        default: return false;
    }
}

// Keys whose character does not depend on shift (or that type none).
bool fixedEntry(int32_t keycode, KeyEntry& entry) {
    if (keycode >= SDLK_F1 && keycode <= SDLK_F12) {
        entry = {static_cast<uint32_t>(112 + (keycode - SDLK_F1)), 0, 0, kStandard};
        return true;
    }
    if (keycode >= SDLK_KP_1 && keycode <= SDLK_KP_9) {
        const char c = static_cast<char>('1' + (keycode - SDLK_KP_1));
        entry = {static_cast<uint32_t>(97 + (keycode - SDLK_KP_1)), c, c, kNumpad};
        return true;
    }
    switch (keycode) {
        case SDLK_BACKSPACE: entry = {8, 8, 8, kStandard}; return true;
        case SDLK_TAB: entry = {9, 9, 9, kStandard}; return true;
        case SDLK_RETURN: entry = {13, 13, 13, kStandard}; return true;
        case SDLK_KP_ENTER: entry = {13, 13, 13, kNumpad}; return true;
        case SDLK_ESCAPE: entry = {27, 27, 27, kStandard}; return true;
        case SDLK_PAGEUP: entry = {33, 0, 0, kStandard}; return true;
        case SDLK_PAGEDOWN: entry = {34, 0, 0, kStandard}; return true;
        case SDLK_END: entry = {35, 0, 0, kStandard}; return true;
        case SDLK_HOME: entry = {36, 0, 0, kStandard}; return true;
        case SDLK_LEFT: entry = {37, 0, 0, kStandard}; return true;
        case SDLK_UP: entry = {38, 0, 0, kStandard}; return true;
        case SDLK_RIGHT: entry = {39, 0, 0, kStandard}; return true;
        case SDLK_DOWN: entry = {40, 0, 0, kStandard}; return true;
        case SDLK_INSERT: entry = {45, 0, 0, kStandard}; return true;
        case SDLK_DELETE: entry = {46, 127, 127, kStandard}; return true;
        case SDLK_LSHIFT: entry = {16, 0, 0, kLeft}; return true;
        case SDLK_RSHIFT: entry = {16, 0, 0, kRight}; return true;
        case SDLK_LCTRL: entry = {17, 0, 0, kLeft}; return true;
        case SDLK_RCTRL: entry = {17, 0, 0, kRight}; return true;
        case SDLK_LALT: entry = {18, 0, 0, kLeft}; return true;
        case SDLK_RALT: entry = {18, 0, 0, kRight}; return true;
        case SDLK_PAUSE: entry = {19, 0, 0, kStandard}; return true;
        case SDLK_CAPSLOCK: entry = {20, 0, 0, kStandard}; return true;
        case SDLK_PRINTSCREEN: entry = {301, 0, 0, kStandard}; return true;
        case SDLK_NUMLOCKCLEAR: entry = {144, 0, 0, kNumpad}; return true;
        case SDLK_SCROLLLOCK: entry = {145, 0, 0, kStandard}; return true;
        case SDLK_KP_0: entry = {96, '0', '0', kNumpad}; return true;
        case SDLK_KP_MULTIPLY: entry = {106, '*', '*', kNumpad}; return true;
        case SDLK_KP_PLUS: entry = {107, '+', '+', kNumpad}; return true;
        case SDLK_KP_MINUS: entry = {109, '-', '-', kNumpad}; return true;
        case SDLK_KP_PERIOD: entry = {110, '.', '.', kNumpad}; return true;
        // The key table gives the numeric pad's slash the code of the main slash.
        case SDLK_KP_DIVIDE: entry = {191, '/', '/', kNumpad}; return true;
        default: return false;
    }
}

// The key symbol of a main-block position on the reference layout, for
// layouts whose symbol there is a character outside the table (an accented
// letter, a digit row that types symbols first).
int32_t referenceSymbol(int32_t scancode) {
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return 'a' + (scancode - SDL_SCANCODE_A);
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return '1' + (scancode - SDL_SCANCODE_1);
    switch (scancode) {
        case SDL_SCANCODE_0: return '0';
        case SDL_SCANCODE_MINUS: return SDLK_MINUS;
        case SDL_SCANCODE_EQUALS: return SDLK_EQUALS;
        case SDL_SCANCODE_LEFTBRACKET: return SDLK_LEFTBRACKET;
        case SDL_SCANCODE_RIGHTBRACKET: return SDLK_RIGHTBRACKET;
        case SDL_SCANCODE_BACKSLASH: return SDLK_BACKSLASH;
        case SDL_SCANCODE_NONUSHASH: return SDLK_BACKSLASH;
        case SDL_SCANCODE_SEMICOLON: return SDLK_SEMICOLON;
        case SDL_SCANCODE_APOSTROPHE: return SDLK_QUOTE;
        case SDL_SCANCODE_GRAVE: return SDLK_BACKQUOTE;
        case SDL_SCANCODE_COMMA: return SDLK_COMMA;
        case SDL_SCANCODE_PERIOD: return SDLK_PERIOD;
        case SDL_SCANCODE_SLASH: return SDLK_SLASH;
        default: return SDLK_UNKNOWN;
    }
}

}  // namespace

TranslatedKey translateSdlKey(int32_t keycode, int32_t scancode, uint16_t modifiers) {
    TranslatedKey key;
    key.shiftKey = (modifiers & KMOD_SHIFT) != 0;
    key.ctrlKey = (modifiers & KMOD_CTRL) != 0;
    key.altKey = (modifiers & KMOD_ALT) != 0;

    KeyEntry entry{};
    bool printable = printableEntry(keycode, entry);
    if (!printable && !fixedEntry(keycode, entry)) {
        printable = printableEntry(referenceSymbol(scancode), entry);
        if (!printable) return key;
    }
    key.keyCode = entry.keyCode;
    key.keyLocation = entry.location;
    bool shifted = key.shiftKey;
    // Caps lock shifts letters only.
    if ((modifiers & KMOD_CAPS) && entry.keyCode >= 'A' && entry.keyCode <= 'Z') shifted = !shifted;
    key.charCode = static_cast<uint8_t>(shifted ? entry.shifted : entry.plain);
    return key;
}

}  // namespace platform::system

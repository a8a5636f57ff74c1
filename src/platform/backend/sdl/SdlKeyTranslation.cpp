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

struct SymbolEntry {
    int32_t symbol;
    KeyEntry key;
};

// Printable keys of the main block other than letters and digits.
constexpr SymbolEntry kPunctuation[] = {
    {SDLK_SPACE, {32, ' ', ' ', kStandard}},         {SDLK_SEMICOLON, {186, ';', ':', kStandard}},
    {SDLK_EQUALS, {187, '=', '+', kStandard}},       {SDLK_COMMA, {188, ',', '<', kStandard}},
    {SDLK_MINUS, {189, '-', '_', kStandard}},        {SDLK_PERIOD, {190, '.', '>', kStandard}},
    {SDLK_SLASH, {191, '/', '?', kStandard}},        {SDLK_BACKQUOTE, {192, '`', '~', kStandard}},
    {SDLK_LEFTBRACKET, {219, '[', '{', kStandard}},  {SDLK_BACKSLASH, {220, '\\', '|', kStandard}},
    {SDLK_RIGHTBRACKET, {221, ']', '}', kStandard}}, {SDLK_QUOTE, {222, '\'', '"', kStandard}},
};

// Keys whose character does not depend on shift (or that type none).
constexpr SymbolEntry kFixed[] = {
    {SDLK_BACKSPACE, {8, 8, 8, kStandard}},
    {SDLK_TAB, {9, 9, 9, kStandard}},
    {SDLK_RETURN, {13, 13, 13, kStandard}},
    {SDLK_KP_ENTER, {13, 13, 13, kNumpad}},
    {SDLK_ESCAPE, {27, 27, 27, kStandard}},
    {SDLK_PAGEUP, {33, 0, 0, kStandard}},
    {SDLK_PAGEDOWN, {34, 0, 0, kStandard}},
    {SDLK_END, {35, 0, 0, kStandard}},
    {SDLK_HOME, {36, 0, 0, kStandard}},
    {SDLK_LEFT, {37, 0, 0, kStandard}},
    {SDLK_UP, {38, 0, 0, kStandard}},
    {SDLK_RIGHT, {39, 0, 0, kStandard}},
    {SDLK_DOWN, {40, 0, 0, kStandard}},
    {SDLK_INSERT, {45, 0, 0, kStandard}},
    {SDLK_DELETE, {46, 127, 127, kStandard}},
    {SDLK_LSHIFT, {16, 0, 0, kLeft}},
    {SDLK_RSHIFT, {16, 0, 0, kRight}},
    {SDLK_LCTRL, {17, 0, 0, kLeft}},
    {SDLK_RCTRL, {17, 0, 0, kRight}},
    {SDLK_LALT, {18, 0, 0, kLeft}},
    {SDLK_RALT, {18, 0, 0, kRight}},
    {SDLK_PAUSE, {19, 0, 0, kStandard}},
    {SDLK_CAPSLOCK, {20, 0, 0, kStandard}},
    {SDLK_PRINTSCREEN, {301, 0, 0, kStandard}},
    {SDLK_NUMLOCKCLEAR, {144, 0, 0, kNumpad}},
    {SDLK_SCROLLLOCK, {145, 0, 0, kStandard}},
    {SDLK_KP_0, {96, '0', '0', kNumpad}},
    {SDLK_KP_MULTIPLY, {106, '*', '*', kNumpad}},
    {SDLK_KP_PLUS, {107, '+', '+', kNumpad}},
    {SDLK_KP_MINUS, {109, '-', '-', kNumpad}},
    {SDLK_KP_PERIOD, {110, '.', '.', kNumpad}},
    // The key table gives the numeric pad's slash the code of the main slash.
    {SDLK_KP_DIVIDE, {191, '/', '/', kNumpad}},
};

template <size_t N>
bool lookUp(const SymbolEntry (&table)[N], int32_t keycode, KeyEntry& entry) {
    for (const SymbolEntry& e : table)
        if (e.symbol == keycode) {
            entry = e.key;
            return true;
        }
    return false;
}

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
    return lookUp(kPunctuation, keycode, entry);
}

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
    return lookUp(kFixed, keycode, entry);
}

// The key symbol of a main-block position on the reference layout, for
// layouts whose symbol there is a character outside the table (an accented
// letter, a digit row that types symbols first).
int32_t referenceSymbol(int32_t scancode) {
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return 'a' + (scancode - SDL_SCANCODE_A);
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return '1' + (scancode - SDL_SCANCODE_1);
    struct Position {
        int32_t scancode, symbol;
    };
    static constexpr Position positions[] = {
        {SDL_SCANCODE_0, '0'},
        {SDL_SCANCODE_MINUS, SDLK_MINUS},
        {SDL_SCANCODE_EQUALS, SDLK_EQUALS},
        {SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET},
        {SDL_SCANCODE_RIGHTBRACKET, SDLK_RIGHTBRACKET},
        {SDL_SCANCODE_BACKSLASH, SDLK_BACKSLASH},
        {SDL_SCANCODE_NONUSHASH, SDLK_BACKSLASH},
        {SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON},
        {SDL_SCANCODE_APOSTROPHE, SDLK_QUOTE},
        {SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE},
        {SDL_SCANCODE_COMMA, SDLK_COMMA},
        {SDL_SCANCODE_PERIOD, SDLK_PERIOD},
        {SDL_SCANCODE_SLASH, SDLK_SLASH},
    };
    for (const Position& p : positions)
        if (p.scancode == scancode) return p.symbol;
    return SDLK_UNKNOWN;
}

}  // namespace

TranslatedKey translateSdlKey(int32_t keycode, int32_t scancode, uint16_t modifiers) {
    TranslatedKey key;
    key.shiftKey = (modifiers & KMOD_SHIFT) != 0;
    key.ctrlKey = (modifiers & KMOD_CTRL) != 0;
    key.altKey = (modifiers & KMOD_ALT) != 0;

    KeyEntry entry{};
    if (!printableEntry(keycode, entry) && !fixedEntry(keycode, entry) &&
        !printableEntry(referenceSymbol(scancode), entry))
        return key;
    key.keyCode = entry.keyCode;
    key.keyLocation = entry.location;
    bool shifted = key.shiftKey;
    // Caps lock shifts letters only.
    if ((modifiers & KMOD_CAPS) && entry.keyCode >= 'A' && entry.keyCode <= 'Z') shifted = !shifted;
    key.charCode = static_cast<uint8_t>(shifted ? entry.shifted : entry.plain);
    return key;
}

}  // namespace platform::system

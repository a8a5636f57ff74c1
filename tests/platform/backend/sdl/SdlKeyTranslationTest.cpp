/*
 * Checks translateSdlKey, which turns an SDL keycode, scancode and modifier mask into a key code,
 * a character code, a key location and modifier flags. One test compares single keys with a table,
 * one looks at locations and flags, and the last sweeps the scancodes for results that the
 * keyboard code would take for another key. The function is called directly with constants, so no
 * window or SDL start-up is needed.
 */
#include <SDL2/SDL_keycode.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/backend/sdl/SdlKeyTranslation.h"

namespace sdl_key_translation_test {

using platform::system::translateSdlKey;

// The first three fields are the input, the last two the expected result. keyCode names the key,
// charCode the character it types, with 0 for keys such as the arrows that type none.
struct KeyCase {
    int32_t keycode;
    int32_t scancode;
    uint16_t mod;
    uint32_t keyCode;
    uint32_t charCode;
};

TEST(SdlKeyTranslation, KeysMapToTheKeyTable) {
    // Modifiers change charCode but leave keyCode alone: the 1 key stays 49 while shift turns '1'
    // into '!'. Caps lock and shift cancel out on a letter, so SDLK_q gives 'Q' with caps lock
    // alone and 'q' with both. Two keys may share a keyCode: keypad divide and slash both give
    // 191, and both Enter keys give 13.
    const KeyCase cases[] = {
        {SDLK_a, SDL_SCANCODE_A, KMOD_NONE, 65, 'a'},
        {SDLK_z, SDL_SCANCODE_Z, KMOD_LSHIFT, 90, 'Z'},
        {SDLK_q, SDL_SCANCODE_Q, KMOD_CAPS, 81, 'Q'},
        {SDLK_q, SDL_SCANCODE_Q, KMOD_CAPS | KMOD_RSHIFT, 81, 'q'},
        {SDLK_0, SDL_SCANCODE_0, KMOD_NONE, 48, '0'},
        {SDLK_9, SDL_SCANCODE_9, KMOD_NONE, 57, '9'},
        {SDLK_1, SDL_SCANCODE_1, KMOD_SHIFT, 49, '!'},
        {SDLK_F1, SDL_SCANCODE_F1, KMOD_NONE, 112, 0},
        {SDLK_F12, SDL_SCANCODE_F12, KMOD_NONE, 123, 0},
        {SDLK_KP_0, SDL_SCANCODE_KP_0, KMOD_NONE, 96, '0'},
        {SDLK_KP_9, SDL_SCANCODE_KP_9, KMOD_NONE, 105, '9'},
        {SDLK_KP_MULTIPLY, SDL_SCANCODE_KP_MULTIPLY, KMOD_NONE, 106, '*'},
        {SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, KMOD_NONE, 107, '+'},
        {SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, KMOD_NONE, 109, '-'},
        {SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, KMOD_NONE, 110, '.'},
        {SDLK_KP_DIVIDE, SDL_SCANCODE_KP_DIVIDE, KMOD_NONE, 191, '/'},
        {SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_NONE, 37, 0},
        {SDLK_UP, SDL_SCANCODE_UP, KMOD_NONE, 38, 0},
        {SDLK_RIGHT, SDL_SCANCODE_RIGHT, KMOD_NONE, 39, 0},
        {SDLK_DOWN, SDL_SCANCODE_DOWN, KMOD_NONE, 40, 0},
        {SDLK_SPACE, SDL_SCANCODE_SPACE, KMOD_NONE, 32, ' '},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE, 13, 13},
        {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_NONE, 13, 13},
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_NONE, 27, 27},
        {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KMOD_NONE, 8, 8},
        {SDLK_TAB, SDL_SCANCODE_TAB, KMOD_NONE, 9, 9},
        {SDLK_DELETE, SDL_SCANCODE_DELETE, KMOD_NONE, 46, 127},
        {SDLK_INSERT, SDL_SCANCODE_INSERT, KMOD_NONE, 45, 0},
        {SDLK_HOME, SDL_SCANCODE_HOME, KMOD_NONE, 36, 0},
        {SDLK_END, SDL_SCANCODE_END, KMOD_NONE, 35, 0},
        {SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, KMOD_NONE, 33, 0},
        {SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, KMOD_NONE, 34, 0},
        {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, 16, 0},
        {SDLK_RCTRL, SDL_SCANCODE_RCTRL, KMOD_RCTRL, 17, 0},
        {SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT, 18, 0},
        {SDLK_CAPSLOCK, SDL_SCANCODE_CAPSLOCK, KMOD_NONE, 20, 0},
        {SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN, KMOD_NONE, 301, 0},
        {SDLK_MINUS, SDL_SCANCODE_MINUS, KMOD_NONE, 189, '-'},
        {SDLK_EQUALS, SDL_SCANCODE_EQUALS, KMOD_SHIFT, 187, '+'},
        {SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, KMOD_NONE, 186, ';'},
        {SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, KMOD_NONE, 222, '\''},
        {SDLK_COMMA, SDL_SCANCODE_COMMA, KMOD_NONE, 188, ','},
        {SDLK_PERIOD, SDL_SCANCODE_PERIOD, KMOD_NONE, 190, '.'},
        {SDLK_SLASH, SDL_SCANCODE_SLASH, KMOD_NONE, 191, '/'},
        {SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE, KMOD_NONE, 192, '`'},
        {SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, KMOD_SHIFT, 219, '{'},
        {SDLK_BACKSLASH, SDL_SCANCODE_BACKSLASH, KMOD_NONE, 220, '\\'},
        {SDLK_RIGHTBRACKET, SDL_SCANCODE_RIGHTBRACKET, KMOD_NONE, 221, ']'},
        // A layout whose key types a character outside the table falls back
        // to the key's position: the digit row of a French keyboard, an
        // accented letter.
        {0xE9, SDL_SCANCODE_2, KMOD_NONE, 50, '2'},
        {'&', SDL_SCANCODE_1, KMOD_NONE, 49, '1'},
        // Unknown keys give nothing.
        {SDLK_VOLUMEUP, SDL_SCANCODE_VOLUMEUP, KMOD_NONE, 0, 0},
    };
    for (const KeyCase& c : cases) {
        const auto key = translateSdlKey(c.keycode, c.scancode, c.mod);
        EXPECT_EQ(key.keyCode, c.keyCode) << "keycode " << c.keycode;
        EXPECT_EQ(key.charCode, c.charCode) << "keycode " << c.keycode;
    }
}

TEST(SdlKeyTranslation, LocationsAndModifiers) {
    // The location follows the key pressed, here the right-hand one (2), while the flags follow
    // the mask and do not tell sides apart: left control sets ctrlKey just as right control would.
    auto key = translateSdlKey(SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, KMOD_RSHIFT | KMOD_LCTRL);
    EXPECT_EQ(key.keyLocation, 2u);
    EXPECT_TRUE(key.shiftKey);
    EXPECT_TRUE(key.ctrlKey);
    EXPECT_FALSE(key.altKey);
    // Keypad keys have location 3, and keys that exist once, such as A, have 0.
    EXPECT_EQ(translateSdlKey(SDLK_KP_5, SDL_SCANCODE_KP_5, 0).keyLocation, 3u);
    EXPECT_EQ(translateSdlKey(SDLK_a, SDL_SCANCODE_A, 0).keyLocation, 0u);
}

// The keyboard corrects some (character, key) pairs of other platforms into
// other keys ("0_65" becomes END). No key of ours may produce such a pair by
// accident, or pressing it would act as another key.
TEST(SdlKeyTranslation, NoKeyProducesAPairTheKeyboardWouldRemap) {
    // Each entry is charCode, underscore, keyCode, the order in which the loop below builds its
    // pairs. The letter A normally gives "97_65", which is not listed; if it lost its character,
    // say while control is held, it would give "0_65" and turn into END.
    const std::set<std::string> corrected = {
        "0_64",   "0_65",  "0_67",   "0_69",  "0_73",   "0_266", "123_222", "125_187", "126_233",
        "0_80",   "0_81",  "0_82",   "0_83",  "0_84",   "0_85",  "0_86",    "0_87",    "0_88",
        "0_89",   "0_90",  "48_224", "49_38", "50_233", "51_34", "52_222",  "53_40",   "54_189",
        "55_232", "56_95", "57_231", "48_64", "49_65",  "50_66", "51_67",   "52_68",   "53_69",
        "54_70",  "55_71", "56_72",  "57_73", "43_75",  "45_77", "47_79",   "46_78",   "42_74"};
    // KMOD_SHIFT, KMOD_CTRL and KMOD_ALT are masks of both the left and the right key.
    const uint16_t modifierSets[] = {KMOD_NONE, KMOD_SHIFT, KMOD_CAPS, KMOD_CTRL, KMOD_ALT};
    for (int32_t scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
        // Besides the keycode SDL derives from the scancode itself, each position is tried with a
        // letter, a digit and a character from 32 to 127, as on layouts where position and
        // character disagree. Scancode 30, the 1 key, is tried with 'e', '0' and '>'.
        const int32_t keycodes[] = {SDL_SCANCODE_TO_KEYCODE(scancode), 'a' + scancode % 26, '0' + scancode % 10,
                                    ' ' + scancode % 96};
        for (int32_t keycode : keycodes)
            for (uint16_t mod : modifierSets) {
                const auto key = translateSdlKey(keycode, scancode, mod);
                // A keyCode of 0 means the key is unknown, so there is no pair to compare.
                if (key.keyCode == 0) continue;
                const std::string pair = std::to_string(key.charCode) + "_" + std::to_string(key.keyCode);
                EXPECT_EQ(corrected.count(pair), 0u) << pair << " from keycode " << keycode;
            }
    }
}

}  // namespace sdl_key_translation_test

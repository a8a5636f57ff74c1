// The front end's pictures: the two start-up splashes, the title lettering,
// the main menu's mode pictures, the instructions and credits, every button
// (each shows the pad button and the key that presses it) and the set-up
// page's portals, labels and heads.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Palette.h"
#include "Pictures.h"
#include "UiKit.h"

namespace tools {

using namespace palette;

namespace {

// A word in big blocky letters: the pixel font's 4 x 8 glyphs blown up by
// (sx, sy), filled with a gradient from `top` to `bottom`, with a light top
// edge, a dark outline and a drop shadow.
Canvas bigWord(const std::string& word, int32_t sx, int32_t sy, uint32_t top, uint32_t bottom, uint32_t rim) {
    Canvas small(Canvas::textWidth(word, 8) + 2, 12);
    small.text(1, 1, word, 8, kWhite);
    small = cropToContent(small);
    Canvas big = small.scaled(sx, sy);
    const int32_t h = big.height();
    for (int32_t y = 0; y < h; ++y) {
        const uint32_t row = mix(top, bottom, static_cast<double>(y) / std::max(1, h - 1));
        for (int32_t x = 0; x < big.width(); ++x)
            if (big.get(x, y) >> 24) {
                const bool edgeTop = !(big.get(x, y - 1) >> 24);
                big.set(x, y, edgeTop ? mix(row, kWhite, 0.6) : row);
            }
    }
    const int32_t pad = 3, drop = std::max(2, sy / 2);
    Canvas out(big.width() + 2 * pad, big.height() + 2 * pad + drop);
    Canvas shadow = big;
    shadow.recolor([&](uint32_t) { return shade(rim, 0.5); });
    out.draw(shadow, pad, pad + drop);
    out.draw(big, pad, pad);
    out.outline(rim);
    out.outline(kInk);
    return out;
}

void makeTitle(AssetWriter& out) {
    out.png("assets/menu_ouya/splashZorp.png", bigWord("ZORP", 10, 8, kPlayer[0], kPlayer[2], 0xFF2A0A40));
    out.png("assets/menu_ouya/splashVroktz.png", bigWord("VROKTZ", 8, 6, kPlayer[1], kPlayer[3], 0xFF0A3A10));
    out.png("assets/menu_ouya/splashExclamation.png", bigWord("!", 8, 6, kWhite, kPlayer[2], 0xFF400A20));
}

// A star field on black, the ground of the full-screen pictures.
void starField(Canvas& c, uint32_t seed, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const int32_t x = static_cast<int32_t>((seed >> 8) % c.width());
        seed = seed * 1664525u + 1013904223u;
        const int32_t y = static_cast<int32_t>((seed >> 8) % c.height());
        seed = seed * 1664525u + 1013904223u;
        const uint32_t k = (seed >> 8) % 10;
        c.set(x, y, k < 4 ? kPlayer[k] : mix(kBlack, kWhite, 0.3 + k * 0.07));
    }
}

// The maker's splash: a comet circling a planet-like ring, and the name.
void makeSplashQuentarlo(AssetWriter& out) {
    Canvas c(640, 360, kBlack);
    starField(c, 7, 160);
    c.circle(320, 140, 52, 0xFF1C1440);
    c.circle(320, 140, 46, 0xFF2E1E66);
    c.ring(320, 140, 52, 3, kPurple);
    c.circle(306, 126, 10, withAlpha(kWhite, 60));
    // The "Q" tail: a comet crossing the ring.
    for (int32_t i = 0; i < 40; ++i) {
        const double t = i / 40.0;
        c.circle(356 + i * 1.6, 176 + i * 1.2, 5 * (1 - t) + 1, mix(kWhite, kPurple, t));
    }
    Canvas name = bigWord("QUENTARLO", 6, 4, kWhite, kPurple, 0xFF1C1440);
    c.draw(name, 320 - name.width() / 2, 220);
    c.text(320, 274, "GAMES FROM ANOTHER ORBIT", 16, kSteel, TextAlign::Center);
    out.png("assets/menu_ouya/splashQuentarlo.png", c);
}

// The second splash: a sound wave running through the name.
void makeSplashYav(AssetWriter& out) {
    Canvas c(640, 360, kBlack);
    starField(c, 99, 120);
    for (int32_t x = 80; x < 560; x += 4) {
        const double a = std::sin(x * 0.045) * std::sin(x * 0.011) * 60;
        const int32_t h = static_cast<int32_t>(std::abs(a)) + 2;
        c.rect(x, 180 - h, 3, 2 * h, mix(kPlayer[0], kPlayer[2], (x - 80) / 480.0));
    }
    Canvas name = bigWord("YAV", 12, 10, kPlayer[1], kOrange, 0xFF402000);
    c.draw(name, 320 - name.width() / 2, 180 - name.height() / 2 - 6);
    c.text(320, 290, "SOUND WORKS", 16, kSteel, TextAlign::Center);
    out.png("assets/menu_ouya/yavSplash.png", c);
}

// The main menu's two mode pictures, 144 x 144.
void makeModePictures(AssetWriter& out) {
    for (int32_t mode = 0; mode < 2; ++mode) {
        Canvas c = panel(144, 144, mode == 0 ? kPlayer[0] : kPlayer[2]);
        starField(c, 31 + mode, 40);
        if (mode == 0) {
            // One knight against a wave of grey ones.
            c.draw(knightIcon(0).scaled(2, 2), 8, 46);
            for (int32_t i = 0; i < 3; ++i) {
                Canvas enemy = knightIcon(0);
                enemy.recolor([](uint32_t p) { return shade(mix(p, kSteel, 0.8), 0.9); });
                c.draw(enemy, 92, 22 + i * 26, true);
            }
        } else {
            for (int32_t p = 0; p < 4; ++p) c.draw(knightIcon(p), p % 2 ? 78 : 14, 26 + p * 22, p % 2 == 1);
        }
        c.text(72, 118, mode == 0 ? "SINGLE" : "MULTI", 16, kWhite, TextAlign::Center);
        c.text(72, 132, mode == 0 ? "ONE VS THE WAVES" : "UP TO 4 PLAYERS", 8, kSteelLight, TextAlign::Center);
        out.png(mode == 0 ? "assets/menu_ouya/mainSingle.png" : "assets/menu_ouya/mainMulti.png", c);
    }
}

void makeInstructions(AssetWriter& out) {
    Canvas c = panel(560, 300, kPlayer[1]);
    c.text(280, 10, "HOW TO PLAY", 16, kWhite, TextAlign::Center);
    const char* names[4] = {"PLAYER 1", "PLAYER 2", "PLAYER 3", "PLAYER 4"};
    const char* keys[4][3] = {{"LEFT RIGHT", "UP", "DOWN"}, {"A  D", "W", "S"}, {"F  H", "T", "G"}, {"J  L", "I", "K"}};
    c.text(130, 36, "STEER", 8, kSteelLight, TextAlign::Center);
    c.text(210, 36, "SHOOT", 8, kSteelLight, TextAlign::Center);
    c.text(270, 36, "SLIDE", 8, kSteelLight, TextAlign::Center);
    for (int32_t p = 0; p < 4; ++p) {
        const int32_t y = 50 + p * 14;
        c.text(16, y, names[p], 8, kPlayer[p]);
        c.text(130, y, keys[p][0], 8, kWhite, TextAlign::Center);
        c.text(210, y, keys[p][1], 8, kWhite, TextAlign::Center);
        c.text(270, y, keys[p][2], 8, kWhite, TextAlign::Center);
    }
    c.text(16, 110, "GAMEPAD", 8, kSteelLight);
    c.text(130, 110, "STICK/HAT", 8, kWhite, TextAlign::Center);
    // Every button that does it, one word each, as in the key rows above.
    c.text(210, 110, "A/LB/LT", 8, kWhite, TextAlign::Center);
    c.text(270, 110, "B/X/RB/RT", 8, kWhite, TextAlign::Center);
    const char* rules[] = {
        "YOUR KNIGHT RIDES ON BY ITSELF: YOU ONLY STEER.",   "TOUCH A KNIGHT WITH YOUR LANCE TIP AND IT IS GONE.",
        "SHOTS TAKE ONE OF THREE LIFE POINTS. WAIT FOR THE", "LANCE TO GLOW AND YOUR NEXT SHOT TAKES ALL THREE.",
        "THE ARENA HAS NO WALLS: RIDE OUT, COME BACK IN.",   "FIRST TO THE FRAG LIMIT WINS. R OR START PAUSES.",
    };
    for (int32_t i = 0; i < 6; ++i) c.text(16, 134 + i * 12, rules[i], 8, kSteelLight);
    // The pick-ups with their names, on the right.
    const char* pickups[] = {"DEATH RAY", "HASTE", "ULTRA CANNON", "RAPIDFIRE", "REVERSE", "SHOTGUN"};
    const char* what[] = {
        "A BEAM AS LONG AS THE ARENA", "DOUBLE SPEED",      "STAND STILL, FIRE HEAVY SHOTS", "AUTOMATIC FIRE",
        "YOU RIDE BACKWARDS",          "FIVE SHOTS AT ONCE"};
    c.text(420, 36, "PICK-UPS", 8, kSteelLight, TextAlign::Center);
    for (int32_t i = 0; i < 6; ++i) {
        const int32_t y = 50 + i * 26;
        c.draw(pickupIcon(i), 316, y - 2);
        c.text(340, y, pickups[i], 8, kWhite);
        c.text(340, y + 10, what[i], 8, kSteel);
    }
    c.text(280, 282, "ESC OR PAD B: BACK", 8, kSteel, TextAlign::Center);
    out.png("assets/menu_ouya/mainInstructions.png", c);
}

void makeCredits(AssetWriter& out) {
    Canvas c = panel(460, 260, kPlayer[3]);
    c.text(230, 12, "CREDITS", 16, kWhite, TextAlign::Center);
    struct Line {
        const char* role;
        const char* who;
    };
    const Line lines[] = {
        {"GAME", "ZORPVROKTZ TEAM"},         {"ENGINE AND PHYSICS", "ZORPVROKTZ TEAM"},
        {"PIXELS", "DRAWN BY OUR OWN CODE"}, {"SOUNDS AND MUSIC", "SYNTHESISED BY OUR OWN CODE"},
        {"VOICE", "ESPEAK-NG SPEECH"},       {"FONT", "ORB PIXEL SMALL (MISAKI)"},
        {"PUBLISHED BY", "QUENTARLO"},
    };
    // The lines end above the row of knights along the bottom.
    int32_t y = 36;
    for (const Line& l : lines) {
        c.text(230, y, l.role, 8, kSteel, TextAlign::Center);
        c.text(230, y + 10, l.who, 16, kWhite, TextAlign::Center);
        y += 28;
    }
    for (int32_t p = 0; p < 4; ++p) c.draw(knightIcon(p), 12 + p * 112, 236, false);
    out.png("assets/menu_ouya/mainCredits.png", c);
}

void makeButtons(AssetWriter& out) {
    out.png("assets/menu_xbox/menuBack.png", button("BACK", "ESC", PadButton::B, kSteel));
    out.png("assets/menu_xbox/scoreRematch.png", button("REMATCH", "O", PadButton::A, kPlayer[3]));
    out.png("assets/menu_xbox/scoreRetry.png", button("RETRY", "O", PadButton::A, kPlayer[3]));
    out.png("assets/menu_xbox/singlePlay.png", button("PLAY", "ENTER", PadButton::A, kPlayer[3]));
    out.png("assets/menu_xbox/multiPlay.png", button("PLAY", "R", PadButton::Start, kPlayer[3]));
    out.png("assets/menu_xbox/multiSettings.png", button("SETTINGS", "Y", PadButton::Y, kPlayer[1]));
    out.png("assets/menu_xbox/multiAddBot.png", button("ADD CPU", "U", PadButton::X, kPlayer[0]));
    out.png("assets/menu_xbox/settingsSave.png", button("SAVE", "ESC", PadButton::B, kSteel));
    out.png("assets/menu_xbox/settingsReset.png",
            strip({button("RESET", "U", PadButton::X, kPlayer[2]), button("SURE? AGAIN", "U", PadButton::X, kRed)}));
    out.png("assets/menu_xbox/splashStart.png", button("PRESS START", "ENTER", PadButton::Start, kPlayer[1]));
    // How to join: each player's own shoot key, or the pad.
    std::vector<Canvas> join;
    for (int32_t shared = 0; shared < 2; ++shared) {
        Canvas c = panel(220, 40, kPlayer[0]);
        c.text(110, 6, "SHOOT TO JOIN", 16, kWhite, TextAlign::Center);
        c.text(110, 25, shared ? "SHARED PAD: LB LEFT, RB RIGHT" : "UP  W  T  I  OR PAD A / LB", 8, kSteelLight,
               TextAlign::Center);
        join.push_back(c);
    }
    out.png("assets/menu_xbox/multiJoin.png", strip(join));
}

// The set-up page: a portal per player (140 x 124) with a window where the
// head appears, small labels, knight and robot heads (47 x 53).
void makeSetupPictures(AssetWriter& out) {
    std::vector<Canvas> portals;
    for (int32_t p = 0; p < 4; ++p) {
        const PlayerShades pc = playerShades(p);
        Canvas c(140, 124);
        c.roundRect(0, 0, 140, 124, 12, pc.deep);
        c.roundRect(2, 2, 136, 120, 11, pc.dark);
        c.roundRect(9, 9, 122, 106, 10, pc.base);  // the glowing rim
        c.roundRect(11, 11, 118, 102, 9, pc.light);
        c.roundRect(13, 13, 114, 98, 8, kSpace);  // the window the head shows in
        for (int32_t i = 0; i < 24; ++i) c.set(18 + (i * 37) % 104, 18 + (i * 53) % 88, withAlpha(pc.light, 150));
        c.text(70, 114, "PLAYER " + std::to_string(p + 1), 8, kWhite, TextAlign::Center);
        portals.push_back(c);
    }
    out.png("assets/menu_ouya/multiAvatarPortals.png", strip(portals));

    // The small labels (17 x 7) beside a filled slot and a knight at the
    // start of a match: the player number, or CPU, and the input kind.
    std::vector<Canvas> labels;
    int32_t i = 0;
    for (const char* text : {"P1", "P2", "P3", "P4", "CPU", "PAD", "CPU"}) {
        Canvas c(17, 7);
        c.roundRect(0, 0, 17, 7, 2, kInk);
        const uint32_t ink = i < 4 ? kPlayer[i] : (i == 5 ? kWhite : kSteelLight);
        tinyText(c, 8 - tinyTextWidth(text) / 2, 1, text, ink);
        labels.push_back(c);
        ++i;
    }
    out.png("assets/menu_ouya/multiPlayerIndicators.png", strip(labels));

    std::vector<Canvas> heads, bots, faces;
    for (int32_t p = 0; p < 4; ++p) {
        heads.push_back(knightHead(p));
        bots.push_back(botHead(p));
        faces.push_back(smallFace(p));
    }
    out.png("assets/menu_ouya/multiKnightHeads.png", strip(heads));
    out.png("assets/menu_ouya/multiBotHeads.png", strip(bots));
    out.png("assets/menu_ouya/scoreIconFaces.png", strip(faces));

    // The pad layout the set-up page can show.
    Canvas pad = panel(220, 80, kSteel);
    pad.text(110, 6, "CONTROLLERS", 16, kWhite, TextAlign::Center);
    pad.text(110, 28, "STICK OR HAT: STEER", 8, kSteelLight, TextAlign::Center);
    pad.text(110, 40, "A/LB/LT: SHOOT   B/X/RB/RT: SLIDE", 8, kSteelLight, TextAlign::Center);
    pad.text(110, 52, "START: PLAY OR PAUSE   B: BACK", 8, kSteelLight, TextAlign::Center);
    pad.text(110, 64, "Y: SETTINGS   X: ADD CPU", 8, kSteelLight, TextAlign::Center);
    out.png("assets/menu_ouya/multiController.png", pad);
}

}  // namespace

void makeMenuPictures(AssetWriter& out) {
    makeTitle(out);
    makeSplashQuentarlo(out);
    makeSplashYav(out);
    makeModePictures(out);
    makeInstructions(out);
    makeCredits(out);
    makeButtons(out);
    makeSetupPictures(out);
}

}  // namespace tools

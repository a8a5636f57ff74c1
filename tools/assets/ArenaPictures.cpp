// What else the arena shows: the pick-up boxes with their icons (frame 0
// plain, frame 1 golden for a pick-up that acts on every knight), the shine
// that glints over them and bursts when one is taken, the single-player
// hearts, the arena background and the "hold back to quit" label.

#include <cmath>
#include <numbers>
#include <string>

#include "Palette.h"
#include "Pictures.h"
#include "UiKit.h"

namespace tools {

using namespace palette;

namespace {

// A glyph drawn from rows of text: '#' is `ink`, '+' is `light`, '.' is
// transparent, placed with its top-left at (x, y).
void glyph(Canvas& c, int32_t x, int32_t y, std::initializer_list<const char*> rows, uint32_t ink,
           uint32_t light = kWhite) {
    int32_t j = 0;
    for (const char* row : rows) {
        for (int32_t i = 0; row[i]; ++i) {
            if (row[i] == '#') c.set(x + i, y + j, ink);
            if (row[i] == '+') c.set(x + i, y + j, light);
        }
        ++j;
    }
}

// The box every pick-up sits in: a dark rounded tile with a rim in the
// kind's colour, or in gold for the golden frame.
Canvas pickupBox(uint32_t rim, bool golden) {
    Canvas c(17, 17);
    c.roundRect(0, 0, 17, 17, 3, golden ? kGoldDark : shade(rim, 0.45));
    c.roundRect(1, 1, 15, 15, 2.5, golden ? kGold : rim);
    c.roundRect(2, 2, 13, 13, 2, kNight);
    c.hline(3, 13, 2, golden ? mix(kGold, kWhite, 0.5) : mix(rim, kNight, 0.5));
    if (golden) {  // star studs in the corners
        c.set(1, 1, kWhite);
        c.set(15, 1, kWhite);
        c.set(1, 15, kWhite);
        c.set(15, 15, kWhite);
    }
    return c;
}

struct Kind {
    const char* file;
    uint32_t colour;
    std::initializer_list<const char*> icon;  // 11 x 11
};

const Kind kKinds[] = {
    {"deathray",
     kRed,
     {"...........", "#..........", "##.........", "+##########", "+#+++++++++", "+##########", "##.........",
      "#..........", "...........", "...........", "..........."}},
    {"haste",
     kOrange,
     {"...........", "#....#.....", "##...##....", ".##...##...", "..##...##..", "...##...##.", "..##...##..",
      ".##...##...", "##...##....", "#....#.....", "..........."}},
    {"holdposition",
     kTeal,
     {".....#.....", "...#####...", "..#..#..#..", ".#...#...#.", ".#.......#.", "####.+.####", ".#.......#.",
      ".#...#...#.", "..#..#..#..", "...#####...", ".....#....."}},
    {"rapidfire",
     kGold,
     {"...........", "...........", "#+..#+..#+.", "##..##..##.", "...........", "...........", "...........",
      ".#+..#+..#+", ".##..##..##", "...........", "..........."}},
    {"reverse",
     kPurple,
     {"...........", "...#######.", "..#.......#", ".###......#", "#####.....#", "..#.......#", "..#.......#",
      "..#......#.", "...######..", "...........", "..........."}},
    {"tripleshot",
     0xFF5AA0FF,
     // Five shots in a fan, as the pick-up fires them.
     {".........##", ".......##..", ".....##....", "...##..####", "..#####....", "#+########+", "..#####....",
      "...##..####", ".....##....", ".......##..", ".........##"}},
    {"random",
     kWhite,
     {"...#####...", "..##...##..", "..##...##..", ".......##..", "......##...", ".....##....", ".....##....",
      "...........", ".....##....", ".....##....", "..........."}},
    {"heart",
     kRed,
     {"...........", ".###...###.", "#+###.#####", "#+#########", "###########", ".#########.", "..#######..",
      "...#####...", "....###....", ".....#.....", "..........."}},
};

void makePickups(AssetWriter& out) {
    int32_t i = 0;
    for (const Kind& kind : kKinds) {
        out.png(std::string("assets/powerups/") + kind.file + ".png",
                strip({pickupPicture(i, false), pickupPicture(i, true)}));
        ++i;
    }
}

// The shine over a pick-up: frame 0 is empty, 1 to 7 a glint that sweeps
// across the box from the top left, 8 to 14 the burst when it is taken.
void makeShine(AssetWriter& out) {
    std::vector<Canvas> frames;
    frames.push_back(Canvas(17, 17));
    for (int32_t i = 0; i < 7; ++i) {
        Canvas c(17, 17);
        const int32_t d = -4 + i * 6;  // position of the band along the diagonal
        for (int32_t y = 1; y < 16; ++y)
            for (int32_t x = 1; x < 16; ++x) {
                const int32_t k = x + y - d;
                if (k == 0 || k == 1) c.set(x, y, withAlpha(kWhite, 200));
                if (k == 2 || k == -1) c.set(x, y, withAlpha(kWhite, 90));
            }
        frames.push_back(c);
    }
    for (int32_t i = 0; i < 7; ++i) {
        Canvas c(17, 17);
        const double r = 2 + i * 1.1;
        const uint32_t a = static_cast<uint32_t>(255 - i * 30);
        c.ring(8.5, 8.5, r, 1, withAlpha(kWhite, a));
        for (int32_t k = 0; k < 8; ++k) {
            const double ang = k * std::numbers::pi / 4 + i * 0.2;
            const double len = r + 1.5;
            c.set(static_cast<int32_t>(8.5 + std::cos(ang) * len), static_cast<int32_t>(8.5 + std::sin(ang) * len),
                  withAlpha(k % 2 ? kGold : kWhite, a));
        }
        if (i < 2) c.circle(8.5, 8.5, 2.5 - i, kWhite);
        frames.push_back(c);
    }
    out.png("assets/powerups/powerup-shine.png", strip(frames));
}

// The single-player hearts, 13 x 12: off, on, breaking, growing in; then the
// same for the bonus hearts above the first six, in gold-red.
void makeHearts(AssetWriter& out) {
    const char* shape[] = {".###...###...", "#####.#####..", "###########..", "###########..",
                           "###########..", ".#########...", "..#######....", "...#####.....",
                           "....###......", ".....#.......", ".............", "............."};
    auto heart = [&](uint32_t fill, uint32_t light, uint32_t rim, double scale, bool empty) {
        Canvas c(13, 12);
        for (int32_t y = 0; y < 12; ++y)
            for (int32_t x = 0; x < 13; ++x) {
                // Sample the 11 x 10 shape scaled about its centre (5.5, 5).
                const double sx = (x + 0.5 - 6.5) / scale + 5.5, sy = (y + 0.5 - 6) / scale + 5;
                const int32_t ix = static_cast<int32_t>(std::floor(sx)), iy = static_cast<int32_t>(std::floor(sy));
                if (ix < 0 || iy < 0 || ix >= 13 || iy >= 12 || shape[iy][ix] != '#') continue;
                c.set(x, y, empty ? 0 : fill);
            }
        if (empty) {
            // Only the rim of the shape.
            Canvas full = c;
            for (int32_t y = 0; y < 12; ++y)
                for (int32_t x = 0; x < 13; ++x) {
                    const double sx = x - 1 + 0.5, sy = y + 0.5 - 1;
                    const int32_t ix = static_cast<int32_t>(sx), iy = static_cast<int32_t>(sy);
                    const bool in = ix >= 0 && iy >= 0 && ix < 13 && iy < 12 && shape[iy][ix] == '#';
                    const auto inside = [&](int32_t a, int32_t b) {
                        return a >= 0 && b >= 0 && a < 13 && b < 12 && shape[b][a] == '#';
                    };
                    if (in &&
                        (!inside(ix - 1, iy) || !inside(ix + 1, iy) || !inside(ix, iy - 1) || !inside(ix, iy + 1)))
                        c.set(x, y, rim);
                }
            return c;
        }
        c.recolor([&](uint32_t p) { return p; });
        c.outline(rim);
        // Light on the upper left lobe.
        if (scale > 0.6) {
            c.set(static_cast<int32_t>(6.5 - 3.5 * scale), static_cast<int32_t>(6 - 4 * scale), light);
            c.set(static_cast<int32_t>(6.5 - 3.5 * scale), static_cast<int32_t>(7 - 4 * scale), light);
        }
        return c;
    };
    auto family = [&](uint32_t fill, uint32_t light, uint32_t rim, uint32_t emptyRim, std::vector<Canvas>& frames,
                      bool withAdd) {
        frames.push_back(heart(fill, light, emptyRim, 0.9, true));  // off
        frames.push_back(heart(fill, light, rim, 0.9, false));      // on
        for (int32_t i = 0; i < 5; ++i) {                           // remove: pops and shrinks
            Canvas c = heart(mix(fill, kWhite, i == 0 ? 0.6 : 0.1), light, rim, 0.9 - i * 0.17, false);
            frames.push_back(c);
        }
        if (withAdd)
            for (int32_t i = 0; i < 12; ++i)  // add: grows from a spark to a little over size
                frames.push_back(heart(i < 3 ? mix(fill, kWhite, 0.7) : fill, light, rim, 0.12 + i * 0.085, false));
    };
    std::vector<Canvas> frames;
    family(kRed, mix(kRed, kWhite, 0.7), kRedDark, kSteelDark, frames, true);  // 0-18
    const uint32_t bonus = 0xFFFF5A2A;                                         // a gold-red heart
    family(bonus, kGold, kGoldDark, kRedDark, frames, true);                   // 19-37
    out.png("assets/singleHearts.png", strip(frames));
}

// The arena's painted background: deep space with faint nebulae in the four
// colours and a scatter of stars.
void makeBackground(AssetWriter& out) {
    Canvas c(640, 360, kSpace);
    uint32_t seed = 12345;
    auto rnd = [&]() {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / 16777216.0;
    };
    const double blobs[4][3] = {{120, 90, 110}, {520, 270, 120}, {500, 70, 80}, {150, 290, 90}};
    for (int32_t b = 0; b < 4; ++b)
        for (int32_t y = 0; y < 360; ++y)
            for (int32_t x = 0; x < 640; ++x) {
                const double dx = x - blobs[b][0], dy = y - blobs[b][1];
                const double d = std::sqrt(dx * dx + dy * dy) / blobs[b][2];
                if (d >= 1) continue;
                // Ordered dither keeps the glow in a few flat steps.
                const double v = (1 - d) * (1 - d) * 0.22;
                const double threshold = ((x % 4) * 4 + (y % 4)) / 16.0 * 0.06;
                if (v > threshold) c.set(x, y, mix(c.get(x, y), kPlayer[b], std::min(0.22, v - threshold / 2)));
            }
    for (int32_t i = 0; i < 420; ++i) {
        const int32_t x = static_cast<int32_t>(rnd() * 640), y = static_cast<int32_t>(rnd() * 360);
        const double k = rnd();
        c.set(x, y, mix(kSpace, kWhite, 0.25 + k * 0.75));
        if (k > 0.96) {  // a few bright ones with a cross
            c.set(x - 1, y, withAlpha(kWhite, 120));
            c.set(x + 1, y, withAlpha(kWhite, 120));
            c.set(x, y - 1, withAlpha(kWhite, 120));
            c.set(x, y + 1, withAlpha(kWhite, 120));
        }
    }
    out.png("assets/background.png", c);
}

void makeHoldBackToQuit(AssetWriter& out) {
    const std::string label = "HOLD BACK TO QUIT";
    const int32_t w = Canvas::textWidth(label, 8) + 8;
    Canvas c(w, 12);
    c.roundRect(0, 0, w, 12, 3, withAlpha(kNight, 200));
    c.text(w / 2, 2, label, 8, kSteelLight, TextAlign::Center);
    out.png("assets/holdbacktoquit.png", c);
}

}  // namespace

Canvas pickupPicture(int32_t index, bool golden) {
    const Kind& kind = kKinds[index];
    Canvas c = pickupBox(kind.colour, golden);
    glyph(c, 3, 3, kind.icon, kind.colour, mix(kind.colour, kWhite, 0.6));
    // The random box cycles the players' colours in its question mark.
    if (std::string(kind.file) == "random")
        for (int32_t y = 3; y < 14; ++y)
            for (int32_t x = 3; x < 14; ++x)
                if (c.get(x, y) == kWhite) c.set(x, y, kPlayer[(y / 3) % 4]);
    return c;
}

void makeArenaPictures(AssetWriter& out) {
    makePickups(out);
    makeShine(out);
    makeHearts(out);
    makeBackground(out);
    makeHoldBackToQuit(out);
}

}  // namespace tools

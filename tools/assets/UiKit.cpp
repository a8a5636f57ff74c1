/*
 * Draws the shared interface pictures out of Canvas shapes and keeps no state between calls apart
 * from a fixed glyph table. Later shapes cover earlier ones, so the order of the calls is the
 * layering, from dark base to highlights. The button is built on the panel and leaves its label
 * the width that the key cap does not use. The portraits take their colours from the player's
 * shades and finish with an ink outline, which must come last because it traces what is painted by
 * then.
 */
#include "UiKit.h"

#include <algorithm>
#include <map>

#include "Palette.h"

namespace tools {

using namespace palette;

// Grows a box around the pixels whose alpha is not zero, starting from an inverted box so that the
// first hit sets all four sides. The bounds are inclusive, hence the + 1 in the size: columns 3 to
// 7 give a width of 5.
Canvas cropToContent(const Canvas& c) {
    int32_t x0 = c.width(), y0 = c.height(), x1 = -1, y1 = -1;
    for (int32_t y = 0; y < c.height(); ++y)
        for (int32_t x = 0; x < c.width(); ++x)
            if (c.get(x, y) >> 24) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    // x1 is still -1 only when no pixel was painted; the size worked out below would then not be
    // positive.
    if (x1 < 0) return Canvas(1, 1);
    Canvas out(x1 - x0 + 1, y1 - y0 + 1);
    out.draw(c, x0, y0, out.width(), out.height(), 0, 0);
    return out;
}

// Nested round rectangles leave an ink edge of one pixel and a rim of two. The body measures w - 6
// by h - 6, so both sizes have to be above 6.
Canvas panel(int32_t w, int32_t h, uint32_t accent) {
    Canvas c(w, h);
    c.roundRect(0, 0, w, h, 6, kInk);
    c.roundRect(1, 1, w - 2, h - 2, 5, shade(accent, 0.8));
    c.roundRect(3, 3, w - 6, h - 6, 4, kPanel);
    c.hline(6, w - 7, 3, kPanelLight);
    c.hline(6, w - 7, h - 4, kNight);
    return c;
}

namespace {

struct PadLook {
    uint32_t colour;
    const char* letter;
};

PadLook padLook(PadButton b) {
    switch (b) {
        case PadButton::A:
            return {0xFF3CC850, "A"};
        case PadButton::B:
            return {0xFFE83C3C, "B"};
        case PadButton::X:
            return {0xFF3C7CF0, "X"};
        case PadButton::Y:
            return {0xFFF0C83C, "Y"};
        case PadButton::Start:
            return {kSteel, ">"};
    }
    // Reached only by a value outside the enumerators.
    return {kSteel, "?"};
}

}  // namespace

Canvas button(const std::string& label, const std::string& key, PadButton pad, uint32_t accent) {
    Canvas c = panel(220, 40, accent);
    // The pad button: a coloured disc with its letter.
    const PadLook look = padLook(pad);
    // The darker disc is one pixel larger and sits one lower, so it shows as a shadow under the
    // bright one.
    c.circle(21, 20, 11, shade(look.colour, 0.5));
    c.circle(21, 19, 10, look.colour);
    c.text(21, 12, look.letter, 16, kWhite, TextAlign::Center);
    // The key: a light cap with the key's name.
    const double size = key.size() > 1 ? 8 : 16;
    // The cap grows with the key's name, 5 pixels spare on each side, but is at least 20 wide.
    const int32_t kw = std::max(20, Canvas::textWidth(key, size) + 10);
    c.roundRect(38, 9, kw, 22, 3, kSteelDark);
    c.roundRect(38, 9, kw, 20, 3, kSteelLight);
    c.text(38 + kw / 2, size > 8 ? 11 : 15, key, size, kInk, TextAlign::Center);
    // The label in the space that is left.
    const int32_t left = 38 + kw + 8, room = 214 - left;
    const double labelSize = Canvas::textWidth(label, 16) <= room ? 16 : 8;
    c.text(left + room / 2, labelSize > 8 ? 12 : 16, label, labelSize, kWhite, TextAlign::Center);
    return c;
}

namespace {

const std::map<char, const char*>& tinyGlyphs() {
    // Five rows of three columns each, row after row, '#' painted.
    static const std::map<char, const char*> glyphs = {
        {'0', "####.##.##.####"}, {'1', ".#.##..#..#.###"}, {'2', "##...#.#.#..###"}, {'3', "##...#.#...###."},
        {'4', "#.##.####..#..#"}, {'A', ".#.#.#####.##.#"}, {'C', ".###..#..#...##"}, {'D', "##.#.##.##.###."},
        {'P', "##.#.###.#..#.."}, {'U', "#.##.##.##.####"}};
    return glyphs;
}

}  // namespace

// A character without a glyph paints nothing but still advances 4 pixels, so it acts as a space
// and tinyTextWidth stays right for any text.
void tinyText(Canvas& c, int32_t x, int32_t y, const std::string& text, uint32_t argb) {
    for (char ch : text) {
        const auto it = tinyGlyphs().find(ch);
        if (it != tinyGlyphs().end()) {
            const char* rows = it->second;
            // Index 7, for example, is column 1 of row 2.
            for (int32_t i = 0; rows[i] && i < 15; ++i)
                if (rows[i] == '#') c.set(x + i % 3, y + i / 3, argb);
        }
        x += 4;
    }
}

// Each character takes 3 columns and a gap; the gap after the last one is not counted, so two
// characters are 7 wide.
int32_t tinyTextWidth(const std::string& text) { return text.empty() ? 0 : static_cast<int32_t>(text.size()) * 4 - 1; }

Canvas knightHead(int32_t player) {
    const PlayerShades pc = playerShades(player);
    Canvas c(47, 53);
    // Shoulders in the tabard of the player's colour.
    c.roundRect(4, 42, 39, 12, 5, pc.dark);
    c.roundRect(6, 43, 35, 10, 4, pc.base);
    c.rect(21, 43, 5, 10, pc.light);
    // The plume, streaming to one side.
    c.ellipse(28, 9, 10, 5, pc.base);
    c.ellipse(33, 7, 7, 3, pc.light);
    // The great helm.
    c.roundRect(10, 8, 27, 36, 8, kSteelDark);
    c.roundRect(11, 8, 25, 34, 7, kSteel);
    c.rect(13, 10, 4, 30, kSteelLight);
    c.rect(12, 21, 23, 4, kInk);  // the eye slit
    c.rect(22, 25, 3, 10, kInk);  // the breath slit
    c.set(17, 22, pc.light);      // eyes glowing in the slit
    c.set(18, 22, pc.base);
    c.set(28, 22, pc.light);
    c.set(29, 22, pc.base);
    for (int32_t y = 28; y < 36; y += 3) {
        c.set(15, y, kSteelDark);
        c.set(31, y, kSteelDark);
    }
    // The outline fills only transparent pixels inside the canvas, so the shoulders, which run off
    // the bottom, get no ink line there.
    c.outline(kInk);
    return c;
}

Canvas botHead(int32_t player) {
    const PlayerShades pc = playerShades(player);
    Canvas c(47, 53);
    c.roundRect(8, 44, 31, 9, 3, kSteelDark);  // neck plate
    c.vline(23, 2, 12, kSteel);                // antenna
    c.circle(23.5, 3.5, 3, pc.base);
    c.set(22, 2, kWhite);
    c.roundRect(7, 12, 33, 32, 4, kSteelDark);
    c.roundRect(8, 12, 31, 30, 3, kSteel);
    c.rect(9, 13, 29, 2, kSteelLight);
    // Eyes: two lamps in the player's colour.
    c.circle(16.5, 24.5, 5, kInk);
    c.circle(30.5, 24.5, 5, kInk);
    c.circle(16.5, 24.5, 3.5, pc.base);
    c.circle(30.5, 24.5, 3.5, pc.base);
    c.set(15, 23, kWhite);
    c.set(29, 23, kWhite);
    // Mouth grille.
    c.rect(13, 33, 21, 6, kInk);
    // The bars cover rows 34 to 37 of a mouth that spans 33 to 38, which keeps an ink row above
    // and below them.
    for (int32_t x = 15; x < 33; x += 3) c.vline(x, 34, 37, pc.dark);
    // The head spans columns 7 to 39, so the bolts stick out by one pixel and the outline bends
    // around them.
    c.set(6, 20, kSteel);  // ear bolts
    c.set(40, 20, kSteel);
    c.outline(kInk);
    return c;
}

Canvas smallFace(int32_t player) {
    const PlayerShades pc = playerShades(player);
    Canvas c(22, 20);
    c.ellipse(14, 4, 6, 3, pc.base);
    c.roundRect(5, 3, 12, 15, 4, kSteel);
    c.rect(6, 5, 2, 11, kSteelLight);
    c.rect(5, 9, 12, 2, kInk);
    c.set(8, 9, pc.light);
    c.set(13, 9, pc.light);
    c.rect(10, 11, 2, 4, kInk);
    c.rect(3, 17, 16, 3, pc.base);
    c.outline(kInk);
    return c;
}

}  // namespace tools

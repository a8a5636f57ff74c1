// The results screens (row backdrops, medals, arrows, statistics icons, the
// single-player backdrops), the settings slider, the loading screen and the
// kiosk set-up screen.

#include <cmath>
#include <string>
#include <vector>

#include "Palette.h"
#include "Pictures.h"
#include "UiKit.h"

namespace tools {

using namespace palette;

namespace {

const uint32_t kRank[4] = {kGold, kSilver, kBronze, kSteel};

// One backdrop per results row (402 x 60), rimmed in the colour of its place.
// The head sits at x 26, the name and kill bars from x 41, the statistics
// pages between the arrows at x 236 and 371.
void makeScoreRows(AssetWriter& out) {
    std::vector<Canvas> rows;
    for (int32_t r = 0; r < 4; ++r) {
        Canvas c = panel(402, 60, kRank[r]);
        c.roundRect(4, 5, 46, 50, 4, kNight);  // behind the head
        c.roundRect(246, 6, 116, 48, 4, kNight);
        c.hline(250, 357, 7, kPanelLight);
        rows.push_back(c);
    }
    out.png("assets/menu_ouya/scorePortalBackground.png", strip(rows));
}

// The single-player backdrop (520 x 220, centred at (320, 155)): a head
// box, a band for the name and score, two inset tables below.
void makeSingleBackdrops(AssetWriter& out) {
    for (int32_t menu = 0; menu < 2; ++menu) {
        Canvas c = panel(520, 220, kPlayer[0]);
        c.roundRect(60, 18, 50, 56, 4, kNight);               // the head
        if (!menu) c.roundRect(276, 38, 170, 52, 4, kNight);  // the statistics pages
        c.roundRect(90, 100, 170, 80, 4, kNight);             // personal best
        c.roundRect(266, 100, 170, 80, 4, kNight);            // online scores
        c.hline(12, 507, 94, kPanelLight);
        if (menu) c.text(260, 196, "YOUR BEST RUNS, HERE AND ONLINE", 8, kSteel, TextAlign::Center);
        out.png(menu ? "assets/menu_ouya/scorePortalBackgroundSingleMenu.png"
                     : "assets/menu_ouya/scorePortalBackgroundSingle.png",
                c);
    }
}

void makeMedalsAndArrows(AssetWriter& out) {
    std::vector<Canvas> medals;
    for (int32_t r = 0; r < 4; ++r) {
        Canvas c(20, 20);
        c.polygon({{4, 0}, {9, 0}, {10, 8}, {5, 8}}, kPlayer[r % 4]);  // ribbon
        c.polygon({{11, 0}, {16, 0}, {15, 8}, {10, 8}}, shade(kPlayer[r % 4], 0.6));
        c.circle(10, 13, 6.5, shade(kRank[r], 0.6));
        c.circle(10, 12.5, 5.5, kRank[r]);
        c.set(7, 10, kWhite);
        tinyText(c, 9, 10, std::to_string(r + 1), shade(kRank[r], 0.35));
        c.outline(kInk);
        medals.push_back(c);
    }
    out.png("assets/menu_ouya/scoreMedals.png", strip(medals));
    for (int32_t right = 0; right < 2; ++right) {
        Canvas c(9, 13);
        for (int32_t y = 0; y < 13; ++y) {
            const int32_t reach = 6 - std::abs(y - 6);
            for (int32_t k = 0; k <= reach; ++k) c.set(right ? 1 + k : 7 - k, y, k == reach ? kSteelLight : kWhite);
        }
        c.outline(kInk);
        out.png(right ? "assets/menu_ouya/scoreArrowRight.png" : "assets/menu_ouya/scoreArrowLeft.png", c);
    }
}

// The statistics icons, 12 x 12: seven pick-up kinds, then lance and laser.
void makeScoreIcons(AssetWriter& out) {
    // Pick-up boxes in this strip's order: deathray, haste, holdposition,
    // random, rapidfire, reverse, tripleshot (the box pictures' indices).
    const int32_t kinds[7] = {0, 1, 2, 6, 3, 4, 5};
    std::vector<Canvas> icons;
    for (int32_t k : kinds) {
        const Canvas box = pickupIcon(k);
        Canvas c(12, 12);
        c.draw(box, 3, 3, 11, 11, 0, 0);  // the glyph without its box
        c.outline(withAlpha(kInk, 220));
        icons.push_back(c);
    }
    Canvas lance(12, 12);
    lance.line(1, 10, 9, 2, kSteelLight);
    lance.line(2, 10, 10, 2, kSteel);
    lance.rect(1, 8, 3, 3, kSteel);
    lance.set(10, 1, kPlayer[0]);
    lance.set(11, 1, kWhite);
    lance.outline(kInk);
    icons.push_back(lance);
    Canvas laser(12, 12);
    laser.line(0, 11, 8, 3, kPlayer[2]);
    laser.line(1, 11, 9, 3, kWhite);
    laser.circle(9.5, 2.5, 2, kWhite);
    laser.outline(kInk);
    icons.push_back(laser);
    out.png("assets/menu_ouya/scoreIcons.png", strip(icons));
}

void makeSlider(AssetWriter& out) {
    Canvas off(10, 16);
    off.roundRect(0, 0, 10, 16, 2, kSteelDark);
    off.roundRect(1, 1, 8, 14, 1.5, kNight);
    Canvas on(10, 16);
    on.roundRect(0, 0, 10, 16, 2, shade(kPlayer[0], 0.5));
    on.roundRect(1, 1, 8, 14, 1.5, kPlayer[0]);
    on.rect(2, 2, 6, 3, mix(kPlayer[0], kWhite, 0.6));
    out.png("assets/menu_ouya/settingsSlider.png", strip({off, on}));
}

// The loading screen: a knight of each colour riding on the spot (50 x 50,
// seven frames per colour), the hint box, the bar and its fill.
void makeLoading(AssetWriter& out) {
    std::vector<Canvas> frames;
    for (int32_t p = 0; p < 4; ++p) {
        const PlayerShades pc = playerShades(p);
        for (int32_t f = 0; f < 7; ++f) {
            Canvas c(50, 50);
            const int32_t bob = (f % 2 == 0) ? 0 : 1;
            // Speed lines streaming past behind the rider.
            for (int32_t i = 0; i < 4; ++i) {
                const int32_t y = 14 + i * 7;
                const int32_t x0 = (f * 5 + i * 11) % 20;
                c.hline(x0, x0 + 5, y, withAlpha(pc.light, 140));
            }
            c.draw(knightPose(p, f % 6, f), 2, 16 + bob);
            frames.push_back(c);
        }
    }
    out.png("assets/menu_ouya/loadingKnightRide.png", strip(frames));

    out.png("assets/menu_ouya/loadingTextBack.png", panel(200, 100, kSteel));
    Canvas back(304, 24);
    back.roundRect(0, 0, 304, 24, 5, kNight);
    back.roundRect(6, 6, 292, 12, 3, kInk);
    out.png("assets/menu_ouya/loadingBarBack.png", back);
    Canvas bar(304, 24);
    bar.roundRect(0, 0, 304, 24, 5, kSteel);
    bar.roundRect(2, 2, 300, 20, 4, kSteelDark);
    bar.roundRect(6, 6, 292, 12, 3, kClear);
    for (int32_t y = 6; y < 18; ++y)
        for (int32_t x = 6; x < 298; ++x)
            if (y > 7 && y < 16 && x > 7 && x < 296) bar.set(x, y, kClear);
    bar.hline(8, 295, 2, kSteelLight);
    out.png("assets/menu_ouya/loadingBar.png", bar);
    // The fill is light grey and white so that the knight's colour tints it.
    Canvas fill(288, 8, kWhite);
    for (int32_t x = 0; x < 288; ++x)
        for (int32_t y = 0; y < 8; ++y)
            if ((x + y) % 8 < 3) fill.set(x, y, 0xFFC8C8C8);
    fill.hline(0, 287, 0, kWhite);
    out.png("assets/menu_ouya/loadingFill.png", fill);
    Canvas band(640, 20);
    band.rect(0, 0, 640, 20, withAlpha(kNight, 220));
    band.hline(0, 639, 0, kPanelLight);
    band.hline(0, 639, 19, kPanelLight);
    out.png("assets/menu_ouya/loadingHintBar.png", band);
}

// The kiosk set-up screen: the player boxes (dim and ready), the charge bar's
// ground and the controls legend.
void makeKiosk(AssetWriter& out) {
    for (int32_t p = 0; p < 4; ++p) {
        const PlayerShades pc = playerShades(p);
        for (int32_t ready = 0; ready < 2; ++ready) {
            Canvas c = panel(120, 80, ready ? pc.base : kSteelDark);
            Canvas head = knightHead(p);
            if (!ready) head.recolor([](uint32_t px) { return shade(mix(px, kSteel, 0.5), 0.6); });
            c.draw(head, 120 / 2 - 47 / 2 - 24, 14);
            c.text(84, 24, ready ? "READY" : "HOLD", 8, ready ? pc.light : kSteel, TextAlign::Center);
            c.text(84, 36, ready ? "!" : "SHOOT", 8, ready ? pc.light : kSteel, TextAlign::Center);
            c.text(84, 58, "P" + std::to_string(p + 1), 16, ready ? kWhite : kSteelDark, TextAlign::Center);
            out.png("assets/menu_exhibition/p" + std::to_string(p + 1) + (ready ? "ready.png" : "dim.png"), c);
        }
    }
    Canvas bar(400, 24);
    bar.roundRect(0, 0, 400, 24, 5, kSteelDark);
    bar.roundRect(2, 2, 396, 20, 4, kInk);
    for (int32_t x = 40; x < 400; x += 40) bar.vline(x, 4, 19, kNight);
    out.png("assets/menu_exhibition/setupChargeBarBackground.png", bar);
    Canvas legend = panel(400, 120, kPlayer[1]);
    legend.text(200, 8, "HOLD YOUR SHOOT BUTTON TO PLAY", 16, kWhite, TextAlign::Center);
    const char* keys[4] = {"P1: UP", "P2: W", "P3: T", "P4: I"};
    for (int32_t p = 0; p < 4; ++p) legend.text(60 + p * 94, 36, keys[p], 8, kPlayer[p], TextAlign::Center);
    legend.text(200, 54, "PADS: A OR LEFT SHOULDER", 8, kSteelLight, TextAlign::Center);
    legend.text(200, 74, "EVERYONE HOLDING WHEN THE BAR FILLS JOINS.", 8, kSteelLight, TextAlign::Center);
    legend.text(200, 86, "ALONE? THREE COMPUTER KNIGHTS JOIN YOU.", 8, kSteelLight, TextAlign::Center);
    out.png("assets/menu_exhibition/setupControllerLayoutNormal.png", legend);
    Canvas backdrop(640, 360, kBlack);
    for (int32_t y = 0; y < 360; y += 2) backdrop.hline(0, 639, y, withAlpha(kNight, 120));
    backdrop.text(320, 330, "ZORPVROKTZ", 16, kSteelDark, TextAlign::Center);
    out.png("assets/menu_exhibition/setup.png", backdrop);
}

}  // namespace

void makeResultsPictures(AssetWriter& out) {
    makeScoreRows(out);
    makeSingleBackdrops(out);
    makeMedalsAndArrows(out);
    makeScoreIcons(out);
    makeSlider(out);
    makeLoading(out);
    makeKiosk(out);
}

}  // namespace tools

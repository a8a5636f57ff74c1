// The knights and what they carry: the riding sheet of each player (run,
// spawn, hit, death and the blank blink frame), the respawn ring, the haste
// flame, the lance with its charge, the death ray, the laser shots and the
// set-up page's particle.
//
// Knights are seen from above, riding to the right: a steel steed with a jet
// tail, the rider on its back with a shield on the left and the lance arm on
// the right, dressed in the player's colour. The sprite's rotation centre is
// (14, 9) on the rider; the lance is drawn by its own sprite along rows 15
// and 16 of the knight's frame, the haste flame behind the tail.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "Palette.h"
#include "Pictures.h"
#include "UiKit.h"

namespace tools {

using namespace palette;

Canvas strip(const std::vector<Canvas>& frames) {
    int32_t w = 0, h = 0;
    for (const Canvas& f : frames) {
        w += f.width();
        h = std::max(h, f.height());
    }
    Canvas out(w, h);
    int32_t x = 0;
    for (const Canvas& f : frames) {
        out.draw(f, x, 0);
        x += f.width();
    }
    return out;
}

namespace {

constexpr int32_t kKnightW = 47, kKnightH = 18;

std::string number(int32_t player) { return std::to_string(player + 1); }

// The knight as one flat colour.
Canvas silhouette(const Canvas& k, uint32_t argb) {
    Canvas c = k;
    c.recolor([&](uint32_t) { return argb; });
    return c;
}

// The knight's outline only (pixels with an empty 4-neighbour), every other
// one when `sparse`.
Canvas edges(const Canvas& k, uint32_t argb, bool sparse) {
    Canvas c(k.width(), k.height());
    for (int32_t y = 0; y < k.height(); ++y)
        for (int32_t x = 0; x < k.width(); ++x) {
            if (!(k.get(x, y) >> 24)) continue;
            const bool edge = !(k.get(x - 1, y) >> 24) || !(k.get(x + 1, y) >> 24) || !(k.get(x, y - 1) >> 24) ||
                              !(k.get(x, y + 1) >> 24);
            if (edge && (!sparse || (x + y) % 2 == 0)) c.set(x, y, argb);
        }
    return c;
}

// The knight with every `n`-th pixel (checkerboard at n = 2) in its colours
// and the rest tinted toward `tint` by t.
Canvas tinted(const Canvas& k, uint32_t tint, double t) {
    Canvas c = k;
    c.recolor([&](uint32_t p) { return mix(p, withAlpha(tint, p >> 24), t); });
    return c;
}

// The knight broken into 3 x 3 pieces flung from its centre by `spread`,
// each piece tinted toward `tint`; pieces thin out as `thin` grows (0 to 1).
Canvas shattered(const Canvas& k, double spread, uint32_t tint, double t, double thin) {
    Canvas c(k.width(), k.height());
    const double cx = 20, cy = 9;
    for (int32_t by = 0; by < k.height(); by += 3)
        for (int32_t bx = 0; bx < k.width(); bx += 3) {
            const int32_t hash = (bx * 7 + by * 13) % 10;
            if (hash < thin * 10) continue;
            const double dx = bx + 1.5 - cx, dy = by + 1.5 - cy;
            const int32_t ox = static_cast<int32_t>(std::lround(dx * spread * (1 + hash * 0.05)));
            const int32_t oy = static_cast<int32_t>(std::lround(dy * spread * 1.6 * (1 + hash * 0.05)));
            for (int32_t y = by; y < by + 3; ++y)
                for (int32_t x = bx; x < bx + 3; ++x) {
                    const uint32_t p = k.get(x, y);
                    if (p >> 24) c.set(x + ox, y + oy, mix(p, tint, t));
                }
        }
    return c;
}

void makeKnightSheet(AssetWriter& out, int32_t player) {
    const PlayerShades pc = playerShades(player);
    const Canvas stand = knightPose(player, -1, 0);
    std::vector<Canvas> frames;
    for (int32_t i = 0; i < 6; ++i) frames.push_back(knightPose(player, i, i));  // 0-5: riding
    frames.push_back(edges(stand, pc.light, true));                              // 6: a sparse outline appears
    frames.push_back(edges(stand, kWhite, false));                               // 7: the full outline
    frames.push_back(tinted(stand, kWhite, 0.7));                                // 8: filling in, white hot
    frames.push_back(silhouette(stand, kWhite));                                 // 9: hit flash, white
    frames.push_back(silhouette(stand, pc.light));                               // 10: flash in the colour
    frames.push_back(tinted(stand, pc.light, 0.4));                              // 11: settling
    frames.push_back(stand);                                                     // 12: standing
    frames.push_back(silhouette(stand, kWhite));                                 // 13: the killing flash
    const double spreads[7] = {0.08, 0.2, 0.35, 0.5, 0.68, 0.85, 1.05};
    for (int32_t i = 0; i < 7; ++i) {  // 14-20: breaking apart and burning out
        const uint32_t tint = i < 2 ? kWhite : (i < 4 ? pc.light : kRed);
        frames.push_back(shattered(stand, spreads[i], tint, i < 2 ? 0.6 : 0.5, i / 7.0));
    }
    frames.push_back(Canvas(kKnightW, kKnightH));  // 21: nothing (the blink and the end of death)
    out.png("assets/p" + number(player) + "sprite.png", strip(frames));
}

// The ring that opens where a knight comes back: 47 x 45 frames centred on
// the knight's rotation centre.
void makeRespawnSheet(AssetWriter& out, int32_t player) {
    const PlayerShades pc = playerShades(player);
    const double cx = 23.5, cy = 22.5;
    std::vector<Canvas> frames;
    auto ring = [&](double r, double thick, int32_t sparks, double turn, bool flash) {
        Canvas c(47, 45);
        if (flash) c.circle(cx, cy, r, withAlpha(pc.light, 110));
        c.ring(cx, cy, r, thick, pc.base);
        c.ring(cx, cy, r - thick, 1, pc.light);
        if (r > 3) c.ring(cx, cy, r + 1, 1, withAlpha(pc.dark, 200));
        for (int32_t i = 0; i < sparks; ++i) {
            const double a = turn + i * 2 * std::numbers::pi / sparks;
            const int32_t x = static_cast<int32_t>(std::lround(cx - 0.5 + std::cos(a) * (r + 2)));
            const int32_t y = static_cast<int32_t>(std::lround(cy - 0.5 + std::sin(a) * (r + 2)));
            c.set(x, y, kWhite);
            c.set(x + 1, y, pc.light);
            c.set(x - 1, y, pc.light);
            c.set(x, y + 1, pc.light);
            c.set(x, y - 1, pc.light);
        }
        return c;
    };
    frames.push_back(ring(5, 2, 0, 0, false));  // 0-2: the ring opens
    frames.push_back(ring(12, 2, 4, 0, false));
    frames.push_back(ring(19, 2, 4, 0.3, false));
    for (int32_t i = 0; i < 4; ++i)  // 3-6: turning, sparks chasing round
        frames.push_back(ring(19 + (i % 2), 2, 4, 0.6 + i * std::numbers::pi / 8, false));
    {
        Canvas flash = ring(20, 3, 8, 0, true);  // 7: the knight arrives in a flash
        flash.circle(cx, cy, 8, withAlpha(kWhite, 150));
        frames.push_back(flash);
    }
    frames.push_back(Canvas(47, 45));  // 8: nothing
    out.png("assets/p" + number(player) + "respawn.png", strip(frames));
}

// The haste flame behind the steed, 33 x 10, pointing left from its right
// edge; "in" grows, "loop" flickers, "out" dies down.
void makeHasteSheet(AssetWriter& out, int32_t player) {
    const PlayerShades pc = playerShades(player);
    auto flame = [&](double length, int32_t seed) {
        Canvas c(33, 10);
        if (length < 1) return c;
        const double root = 32.5;
        for (int32_t x = 0; x < 33; ++x) {
            const double d = root - x;  // distance from the root
            if (d > length) continue;
            const double k = d / length;
            const double wobble = std::sin(x * 1.3 + seed * 2.1) * 0.8;
            const double half = 4.2 * (1 - k * k) + (k > 0.3 ? wobble * k : 0);
            for (int32_t y = 0; y < 10; ++y) {
                const double dy = std::abs(y + 0.5 - 5.0);
                if (dy > half) continue;
                const double inner = dy / std::max(half, 0.1);
                uint32_t col = inner < 0.35 && k < 0.7 ? kWhite : (inner < 0.7 ? pc.light : pc.base);
                if (k > 0.75) col = inner < 0.5 ? pc.base : pc.dark;
                c.set(x, y, col);
            }
        }
        return c;
    };
    std::vector<Canvas> frames;
    for (int32_t i = 0; i < 5; ++i) frames.push_back(flame(6 + i * 5.5, i));  // 0-4: in
    frames.push_back(flame(31, 5));                                           // 5-7: loop
    frames.push_back(flame(27, 6));
    frames.push_back(flame(33, 7));
    for (int32_t i = 0; i < 5; ++i) frames.push_back(flame(26 - i * 6, 8 + i));  // 8-12: out
    out.png("assets/powerups/p" + number(player) + "haste.png", strip(frames));
}

// The lance, 44 x 7: grip and guard on the left, the shaft along rows 4 and
// 5 (where the shots leave) and the emitter at the tip. The frames show the
// charge of the next shot.
void makeLanceSheet(AssetWriter& out, int32_t player) {
    const PlayerShades pc = playerShades(player);
    auto lance = [&](int32_t glowLevel, double shaftEnergy, int32_t phase, bool discharge) {
        Canvas c(44, 7);
        // Guard (vamplate) around the grip, then the tapering shaft.
        c.polygon({{3, 1.5}, {8, 3.5}, {8, 6.5}, {3, 7}}, kSteel);
        c.vline(3, 2, 6, kSteelLight);
        c.hline(0, 3, 4, kSteelDark);
        c.hline(0, 3, 5, kSteelDark);
        c.hline(8, 38, 4, kSteelLight);
        c.hline(8, 38, 5, kSteel);
        // Bands in the player's colour spiral along the shaft.
        for (int32_t x = 10; x < 37; x += 6) {
            c.set(x, 4, pc.base);
            c.set(x + 1, 5, pc.base);
        }
        // Energy running along the shaft while charged.
        if (shaftEnergy > 0) {
            for (int32_t x = 8; x < 39; ++x)
                if ((x + phase * 2) % 6 < 2 && (x - 8) < shaftEnergy * 31) {
                    c.set(x, 4, pc.light);
                    c.set(x, 5, kWhite);
                }
        }
        // The emitter at the tip.
        c.rect(39, 3, 3, 4, kSteelDark);
        c.set(42, 4, kSteel);
        c.set(42, 5, kSteel);
        if (glowLevel > 0) {
            const double r = 0.8 + glowLevel * 0.55;
            c.circle(42, 5, r + 0.7, withAlpha(pc.base, 170));
            c.circle(42, 5, r, pc.light);
            c.set(42, 4, kWhite);
            c.set(42, 5, kWhite);
            if (glowLevel >= 4) {  // sparks crackle around a full charge
                const int32_t sx[4] = {38, 40, 43, 41};
                const int32_t sy[4] = {2, 0, 1, 6};
                c.set(sx[phase % 4], sy[phase % 4], kWhite);
                c.set(sx[(phase + 2) % 4], sy[(phase + 2) % 4], pc.light);
            }
        }
        if (discharge) {
            c.circle(41, 5, 2.8, withAlpha(kWhite, 220));
            c.hline(30, 43, 5, withAlpha(kWhite, 160));
        }
        return c;
    };
    std::vector<Canvas> frames;
    frames.push_back(lance(0, 0, 0, false));  // 0: at rest
    frames.push_back(lance(1, 0, 0, false));  // 1-3: cooling down, a faint tip
    frames.push_back(lance(1, 0, 1, false));
    frames.push_back(lance(2, 0, 2, false));
    frames.push_back(lance(2, 0.3, 0, false));  // 4-6: charging up
    frames.push_back(lance(3, 0.6, 1, false));
    frames.push_back(lance(3, 1.0, 2, false));
    for (int32_t i = 0; i < 8; ++i) frames.push_back(lance(i % 2 ? 4 : 5, 1.0, i, false));  // 7-14: charged
    frames.push_back(lance(5, 1.0, 0, true));                                               // 15-16: the shot leaves
    frames.push_back(lance(2, 0, 0, false));
    out.png("assets/p" + number(player) + "lance.png", strip(frames));
}

// The death ray, 678 x 18 with its axis between rows 8 and 9: it shoots out
// ("in"), then ripples along its length ("loop").
void makeDeathraySheet(AssetWriter& out, int32_t player) {
    const PlayerShades pc = playerShades(player);
    auto ray = [&](double length, double phase) {
        Canvas c(678, 18);
        const int32_t n = static_cast<int32_t>(length);
        for (int32_t x = 0; x < n; ++x) {
            const double fadeIn = std::min(1.0, x / 12.0);
            const double ripple = std::sin(x * 0.12 - phase) * 0.5 + 0.5;
            const double glowHalf = (3.0 + 4.0 * ripple) * fadeIn;
            const double colourHalf = (2.0 + 1.2 * ripple) * fadeIn;
            for (int32_t y = 0; y < 18; ++y) {
                const double dy = std::abs(y + 0.5 - 9.0);
                if (dy < 1.0 && fadeIn > 0.4)
                    c.set(x, y, kWhite);
                else if (dy < colourHalf)
                    c.set(x, y, pc.light);
                else if (dy < glowHalf)
                    c.set(x, y, withAlpha(pc.base, static_cast<uint32_t>(200 - 120 * (dy / glowHalf))));
            }
            // Bright motes travel along the beam.
            if ((x + static_cast<int32_t>(phase * 20)) % 37 == 0) {
                c.set(x, 6, kWhite);
                c.set(x, 11, pc.light);
            }
        }
        // A ragged end.
        if (n < 678) c.circle(n, 9, 3.5, pc.light);
        return c;
    };
    std::vector<Canvas> frames;
    frames.push_back(ray(226, 0));  // 0-1: in (and out, backwards)
    frames.push_back(ray(452, 0.5));
    for (int32_t i = 0; i < 7; ++i) frames.push_back(ray(678, i * 2 * std::numbers::pi / 7));  // 2-8: loop
    out.png("assets/powerups/p" + number(player) + "deathray.png", strip(frames));
}

// The shots, 30 x 6 with the head at (26, 3): a small and a big shot per
// player, then three frames of the puff a shot vanishes in.
void makeLaserSheet(AssetWriter& out) {
    std::vector<Canvas> frames;
    for (int32_t p = 0; p < 4; ++p) {
        const PlayerShades pc = playerShades(p);
        Canvas small(30, 6);
        for (int32_t x = 14; x <= 27; ++x) {
            const double k = (x - 14) / 13.0;  // 0 at the tail, 1 at the head
            small.set(x, 2, withAlpha(pc.base, static_cast<uint32_t>(90 + 165 * k)));
            small.set(x, 3, withAlpha(x > 22 ? kWhite : pc.light, static_cast<uint32_t>(90 + 165 * k)));
        }
        small.set(28, 2, pc.light);
        small.set(28, 3, pc.light);
        frames.push_back(small);
        Canvas big(30, 6);
        for (int32_t x = 4; x <= 28; ++x) {
            const double k = (x - 4) / 24.0;
            const uint32_t a = static_cast<uint32_t>(70 + 185 * k);
            big.set(x, 1, withAlpha(pc.dark, a));
            big.set(x, 4, withAlpha(pc.dark, a));
            big.set(x, 2, withAlpha(x > 14 ? kWhite : pc.light, a));
            big.set(x, 3, withAlpha(x > 14 ? kWhite : pc.light, a));
        }
        big.rect(27, 1, 2, 4, pc.light);
        big.set(29, 2, pc.base);
        big.set(29, 3, pc.base);
        big.set(26, 0, pc.base);
        big.set(26, 5, pc.base);
        frames.push_back(big);
    }
    for (int32_t i = 0; i < 3; ++i) {  // 8-10: poof
        Canvas poof(30, 6);
        const double r = 1.5 + i;
        poof.ring(26, 3, r, 1, withAlpha(kWhite, static_cast<uint32_t>(230 - i * 70)));
        if (i == 0) poof.rect(25, 2, 2, 2, kWhite);
        frames.push_back(poof);
    }
    out.png("assets/laser.png", strip(frames));
}

// The twinkle of a filled set-up slot: a small four-pointed star.
void makeParticle(AssetWriter& out, int32_t player) {
    const PlayerShades pc = playerShades(player);
    Canvas c(5, 5);
    c.hline(0, 4, 2, pc.base);
    c.vline(2, 0, 4, pc.base);
    c.set(1, 2, pc.light);
    c.set(3, 2, pc.light);
    c.set(2, 1, pc.light);
    c.set(2, 3, pc.light);
    c.set(2, 2, kWhite);
    out.png("assets/particles/p" + number(player) + "particle.png", c);
}

}  // namespace

// One riding pose. legPhase 0 to 5 walks the gallop; -1 stands.
Canvas knightPose(int32_t player, int32_t legPhase, int32_t flutter) {
    const PlayerShades pc = playerShades(player);
    Canvas c(kKnightW, kKnightH);
    const uint32_t hull = 0xFF3C4266, hullLight = 0xFF6A7299, hullDark = 0xFF262A44;

    // Legs first, so the body covers their roots. Fore and hind legs, left and
    // right, swing in opposite phases.
    static const int32_t swing[6] = {-2, -1, 0, 2, 1, 0};
    auto leg = [&](int32_t x, int32_t side, int32_t phaseShift) {
        const int32_t dx = legPhase < 0 ? 0 : swing[(legPhase + phaseShift) % 6];
        const int32_t y0 = side < 0 ? 6 : 11, y1 = side < 0 ? 4 : 13;
        c.line(x, y0, x + dx, y1, hullDark);
        c.set(x + dx, y1 + (side < 0 ? -1 : 1), kInk);  // hoof
        c.set(x + dx + 1, y1, hullDark);
    };
    leg(9, -1, 0);
    leg(9, 1, 3);
    leg(25, -1, 3);
    leg(25, 1, 0);

    // Jet tail: a stream of the player's light behind the steed.
    const int32_t tailShift = flutter % 2;
    c.hline(1 + tailShift, 6, 8, pc.light);
    c.hline(0, 6 - tailShift, 9, pc.base);
    c.set(0, 8, pc.dark);

    // Body, neck and head of the steed.
    c.ellipse(18, 9, 12, 3.6, hull);
    c.hline(9, 26, 6, hullLight);
    c.hline(9, 26, 11, hullDark);
    c.rect(27, 7, 4, 4, hull);
    c.ellipse(36, 9, 4.6, 2.6, hull);
    c.hline(33, 39, 7, hullLight);
    c.rect(40, 8, 2, 2, hullLight);  // muzzle
    c.set(42, 8, pc.light);          // breath light
    c.set(36, 7, pc.base);           // eyes, one each side
    c.set(36, 10, pc.base);
    c.set(33, 6, hullDark);  // ears
    c.set(33, 11, hullDark);
    // Mane along the neck, in the player's colour.
    for (int32_t x = 24; x <= 33; ++x) c.set(x, (x + flutter) % 3 == 0 ? 8 : 9, pc.dark);

    // Saddle cloth in the player's colour with a light trim.
    c.rect(8, 6, 12, 6, pc.dark);
    c.hline(8, 19, 6, pc.base);
    c.hline(8, 19, 11, pc.base);
    c.vline(8, 6, 11, pc.light);
    c.vline(19, 6, 11, pc.light);

    // The rider: pauldrons, the lance arm on the right, the shield on the left.
    c.ellipse(14, 9, 3, 4.6, kSteel);
    c.set(13, 5, pc.base);
    c.set(14, 5, pc.base);
    c.set(13, 12, pc.base);
    c.set(14, 12, pc.base);
    c.line(14, 12, 15, 14, kSteel);
    c.rect(15, 14, 2, 2, kSteelLight);  // gauntlet on the lance's grip
    c.ellipse(14, 3.2, 4.2, 1.7, pc.base);
    c.hline(11, 17, 2, pc.light);
    c.set(14, 3, kWhite);  // the shield's boss
    // Helmet with its visor slit looking ahead, plume streaming back.
    c.circle(14.5, 9, 2.6, kSteelLight);
    c.set(16, 8, kInk);
    c.set(16, 9, kInk);
    c.set(13, 8, kWhite);
    for (int32_t x = 8; x <= 13; ++x) c.set(x, ((x + flutter) % 2) ? 8 : 9, pc.base);
    c.set(7, 9 - (flutter % 2), pc.light);

    c.outline(pc.deep);
    return c;
}

void makeKnightPictures(AssetWriter& out) {
    for (int32_t p = 0; p < 4; ++p) {
        makeKnightSheet(out, p);
        makeRespawnSheet(out, p);
        makeHasteSheet(out, p);
        makeLanceSheet(out, p);
        makeDeathraySheet(out, p);
        makeParticle(out, p);
    }
    makeLaserSheet(out);
}

}  // namespace tools

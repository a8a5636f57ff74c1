/*
 * Builds the backgrounds and the screen's edge as sprites, hands them out in groups, and keeps
 * references to the latest ones in statics. Two of the three generators run MakeGlowingEdge and
 * add its four lines to their group; SetGlowingEdge later flashes those same lines through the
 * static list. The wandering background instead keeps itself moving, as each finished tween starts
 * the next through MoveTweenLoop. Because the statics hold references, releaseSprites has to run
 * before the sprites can be freed.
 */
#include "utilities/BackgroundGenerator.h"

#include <initializer_list>
#include <string>
#include <utility>

#include "core/Error.h"
#include "core/Record.h"
#include "core/Trace.h"
#include "motion/Animator.h"
#include "motion/easing/Linear.h"
#include "objects/Player.h"
#include "orb/OrbG.h"
#include "orb/OrbSprite.h"
#include "orb/group/OrbGroup.h"
#include "platform/display/BitmapData.h"
#include "utilities/Globals.h"
#include "utilities/extensionClasses/OrbParticleExt.h"
#include "utilities/plugins/EffectTarget.h"

namespace utilities {

using extensionClasses::OrbParticleExt;
using orb::OrbSprite;

core::Ref<OrbSprite> BackgroundGenerator::canvas;
std::vector<core::Ref<OrbSprite>> BackgroundGenerator::glowingEdges;
core::Ref<core::Record> BackgroundGenerator::glowFadeEnd;
int32_t BackgroundGenerator::edgeWidth = 5;
int32_t BackgroundGenerator::edgeHeight = 5;
int32_t BackgroundGenerator::glowingEdgeThickness = 2;
core::Ref<orb::effects::particles::OrbTypedEmitter<>> BackgroundGenerator::emitter;
core::Ref<OrbParticleExt> BackgroundGenerator::pixel;

namespace {

constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr double kStarLifespan = 30;
constexpr double kStarLifespanRange = 60;
constexpr double kStarFrequency = 0.1;
constexpr double kFlashAlpha = 0.8;
constexpr double kGlowAlpha = 0.1;
constexpr double kGlowFadeSeconds = 0.7;

core::Ref<core::Record> fields(std::initializer_list<std::pair<std::string, core::Value>> list) {
    return core::make<core::Record>(list);
}

// A sprite of one solid colour.
core::Ref<OrbSprite> solid(double x, double y, int32_t width, int32_t height, uint32_t color) {
    auto sprite = core::make<OrbSprite>(x, y);
    // The cast keeps the colour's bits: 0xFF000000 becomes a negative number, but the same pixel.
    sprite->makeGraphic(width, height, static_cast<int32_t>(color));
    return sprite;
}

// A copy of the sprite's current frame, to paint on and give back as its
// pixels (the frame itself may be shared through the graphics cache).
core::Ref<platform::display::BitmapData> paintableFrame(OrbSprite& sprite) {
    // Null when the sprite has no frame; the callers then skip the painting and show the canvas as
    // it is.
    platform::display::BitmapData* frame = sprite.getOrbFrameBitmapData();
    return frame ? frame->clone() : nullptr;
}

void fill(platform::display::BitmapData& bitmap, double x, double y, double size, int32_t color) {
    bitmap.fillRect(platform::geom::Rectangle(x, y, size, size), static_cast<uint32_t>(color));
}

}  // namespace

core::Ref<orb::group::OrbGroup> BackgroundGenerator::GenerateEmitterBackground() {
    const int32_t W = orb::OrbG::width, H = orb::OrbG::height;
    emitter = core::make<orb::effects::particles::OrbTypedEmitter<>>(0, 0, STAR_COUNT);
    emitter->set_height(H);
    emitter->set_width(W);
    emitter->setYSpeed(0, 0);
    emitter->setXSpeed(0, 0);
    emitter->set_minRotation(0);
    emitter->set_maxRotation(0);
    for (int32_t i = 0; i < STAR_COUNT; ++i) {
        pixel = core::make<OrbParticleExt>();
        // The upper bound is excluded, so k runs from 0 to 9. The values 0 to 3 double as the
        // index of the colour, which needs four entries in lazerColors.
        const int32_t k = Globals::randomInt(0, 10);
        // Four in ten are larger and in a player's colour, the rest single
        // white pixels.
        if (k < 4)
            pixel->makeGraphic(2, 2, Globals::lazerColors[k]);
        else
            pixel->makeGraphic(1, 1, static_cast<int32_t>(kWhite));
        pixel->set_visible(false);
        emitter->add(core::Ref<orb::effects::particles::OrbParticle>(pixel));
    }
    emitter->start(false, kStarLifespan, kStarFrequency, 0, kStarLifespanRange);

    auto group = core::make<orb::group::OrbGroup>();
    group->add(emitter);
    // Has to come before the loop, because it replaces the list that the loop adds to the group.
    MakeGlowingEdge();
    for (const auto& edge : glowingEdges) group->add(edge);
    return group;
}

void BackgroundGenerator::MakeGlowingEdge() {
    const int32_t W = orb::OrbG::width, H = orb::OrbG::height;
    // With edges of 5 and a thickness of 2, the top line covers y 5 to 7 over the full inner
    // width. The left line starts below it at y 7 and ends at H - 5. The bottom line starts right
    // of the left one at x 7, and the right line stops at H - 7, where the bottom one begins.
    // Changed sizes apply from the next call on.
    const int32_t ew = edgeWidth, eh = edgeHeight, t = glowingEdgeThickness;
    // The layer of the running match; a layer that a state switch destroyed
    // refuses its first new member, before anything is added.
    const char* missing = nullptr;
    if (orb::group::OrbGroup* border = Globals::screenBorderLayer.get()) {
        try {
            border->add(solid(0, 0, W, eh, kBlack));
            border->add(solid(0, 0, ew, H, kBlack));
            border->add(solid(0, H - eh, W, eh, kBlack));
            border->add(solid(W - ew, 0, ew, H, kBlack));
        } catch (const core::Error&) {
            missing = "the screen-border layer was destroyed";
        }
    } else {
        missing = "there is no screen-border layer";
    }
    // A missing frame is only reported: the white lines below are made all the same, so the
    // callers still get their edge.
    if (missing) core::trace(std::string("BackgroundGenerator.MakeGlowingEdge: ") + missing + ", no black frame");
    // The four lines outline the inner rectangle once, without overlapping.
    glowingEdges = {
        solid(ew, eh, W - 2 * ew, t, kWhite),
        solid(ew, t + eh, t, H - t - 2 * eh, kWhite),
        solid(t + ew, H - eh - t, W - 2 * ew - t, t, kWhite),
        solid(W - ew - t, t + eh, t, H - 2 * t - 2 * eh, kWhite),
    };
}

void BackgroundGenerator::SetGlowingEdge(int32_t playerID) {
    for (const core::Ref<OrbSprite>& edge : glowingEdges) {
        // Lines that a state switch destroyed are left alone.
        if (!edge || plugins::EffectTarget::isDestroyed(*edge)) continue;
        edge->set_color(Globals::lazerColors[playerID]);
        edge->set_alpha(kFlashAlpha);
        // A fade left from an earlier flash would go on pulling at alpha next to the new one, so
        // it is stopped before the next tween starts from 0.8.
        motion::Animator::stop(edge);
        if (!glowFadeEnd) glowFadeEnd = fields({{"alpha", kGlowAlpha}});
        motion::Animator::tween(edge, kGlowFadeSeconds, glowFadeEnd);
    }
}

void BackgroundGenerator::readyGlowingEdge() {
    if (!glowFadeEnd) glowFadeEnd = fields({{"alpha", kGlowAlpha}});
    for (const core::Ref<OrbSprite>& edge : glowingEdges)
        if (edge) edge->readyForWeakHandles();
}

void BackgroundGenerator::SetPlayersForParticles(const std::vector<core::Ref<objects::Player>>& players) {
    // The list is shared by all stars, not kept per emitter, and it stays until the next call or
    // releaseSprites.
    OrbParticleExt::updatePlayers(players);
}

core::Ref<orb::group::OrbGroup> BackgroundGenerator::GenerateBackground() {
    canvas = solid(0, 0, orb::OrbG::width, orb::OrbG::height, kBlack);
    // Painting goes to a copy, which reaches the screen only through set_pixels below.
    auto bitmap = paintableFrame(*canvas);
    if (bitmap) {
        const int32_t w = static_cast<int32_t>(canvas->get_width()), h = static_cast<int32_t>(canvas->get_height());
        for (int32_t i = 0; i < 300; ++i) {
            const int32_t x = Globals::randomInt(0, w);
            const int32_t y = Globals::randomInt(0, h);
            fill(*bitmap, x, y, 1, static_cast<int32_t>(kWhite));
        }
        for (int32_t i = 0; i < 50; ++i) {
            // Gives 1 or 2, since the upper bound 3 is excluded.
            const int32_t s = Globals::randomInt(1, 3);
            const int32_t x = Globals::randomInt(0, w);
            const int32_t y = Globals::randomInt(0, h);
            fill(*bitmap, x, y, s, Globals::lazerColors[Globals::randomInt(0, 4)]);
        }
        canvas->set_pixels(bitmap);
    }
    auto group = core::make<orb::group::OrbGroup>();
    group->add(canvas);
    MakeGlowingEdge();
    for (const auto& edge : glowingEdges) group->add(edge);
    return group;
}

core::Ref<orb::group::OrbGroup> BackgroundGenerator::GenerateBackgroundMovingFancyCrazyWhat() {
    canvas = solid(0, 0, 2 * orb::OrbG::width, 2 * orb::OrbG::height, 0x00000000);
    auto bitmap = paintableFrame(*canvas);
    if (bitmap) {
        const double w = canvas->get_width(), h = canvas->get_height();
        // Between 500 and 1499 squares, drawn anew for each background.
        const int32_t n = Globals::randomInt(500, 1500);
        for (int32_t i = 0; i < n; ++i) {
            const double s = Globals::randomFloat(0, 3);
            const double x = Globals::randomFloat(0, 2 * w);
            const double y = Globals::randomFloat(0, 2 * h);
            fill(*bitmap, x, y, s, Globals::lazerColors[Globals::randomInt(0, 4)]);
        }
        canvas->set_pixels(bitmap);
    }
    auto group = core::make<orb::group::OrbGroup>();
    group->add(canvas);
    // Starts the first leg; canvas must be set by then. No edge is made here, so glowingEdges
    // stays as it was.
    MoveTweenLoop();
    return group;
}

void BackgroundGenerator::MoveTweenLoop() {
    // This is also reached from a finished tween, when the canvas may have been released or
    // destroyed in the meantime. Returning here ends the chain.
    if (!canvas || plugins::EffectTarget::isDestroyed(*canvas)) return;
    const double d = Globals::randomFloat(1, 3);
    // The canvas is twice the screen's size, so an offset between minus half its width and 0 keeps
    // the screen covered. On a screen 640 wide the canvas is 1280 wide, x lies between -640 and 0,
    // and the right end never comes further in than 640. The same holds for y.
    const double x = Globals::randomFloat(-0.5 * canvas->get_width(), 0);
    const double y = Globals::randomFloat(-0.5 * canvas->get_height(), 0);
    // One function object serves every leg. It captures nothing and reads the canvas static again,
    // so it follows a canvas that was replaced.
    static const core::Ref<core::Function> next = core::make<core::Function>([](std::span<const core::Value>) {
        MoveTweenLoop();
        return core::Value();
    });
    // Linear easing keeps the speed even within a leg; the speed changes from leg to leg, as
    // duration and target are both random.
    motion::Animator::tween(canvas, d, fields({{"x", x}, {"y", y}}))
        ->ease(motion::easing::Linear::get_easeNone())
        ->onComplete(next);
}

void BackgroundGenerator::releaseSprites() {
    canvas = nullptr;
    glowingEdges.clear();
    // clear alone would keep the vector's storage, so this asks for that to be given back too.
    glowingEdges.shrink_to_fit();
    glowFadeEnd = nullptr;
    emitter = nullptr;
    pixel = nullptr;
    OrbParticleExt::players.clear();
}

void BackgroundGenerator::resetForTests() {
    releaseSprites();
    edgeWidth = 5;
    edgeHeight = 5;
    glowingEdgeThickness = 2;
}

}  // namespace utilities

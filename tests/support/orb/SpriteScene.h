#pragma once
// The engine without its game object, for tests and benchmarks of sprites and
// cameras: the registry's services set up for a game of a given size, and a
// scene of animated sprites in a state, stepped and drawn the way the game
// loop does it, whose cameras can be rendered to a bitmap.
//
// Header only: the test support library does not link the engine, the test
// and benchmark programs that include this do.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "orb/OrbCamera.h"
#include "orb/OrbG.h"
#include "orb/OrbSprite.h"
#include "orb/OrbState.h"
#include "orb/animation/OrbAnimationController.h"
#include "orb/system/frontEnds/BitmapFrontEnd.h"
#include "orb/system/frontEnds/CameraFrontEnd.h"
#include "orb/system/layer/DrawStackItem.h"
#include "orb/system/layer/TileSheetExt.h"
#include "orb/util/OrbRandom.h"
#include "orb/util/loaders/CachedGraphics.h"
#include "platform/assets/Assets.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Renderer.h"
#include "platform/display/Sprite.h"

namespace orbscene {

using platform::display::BitmapData;

// The registry as the game object leaves it for a game of width x height: a
// fresh graphics cache and one fresh camera of the game's size. Puts back what it changed when it goes.
class EngineSetup {
public:
    explicit EngineSetup(int32_t width = 640, int32_t height = 360) {
        _width = orb::OrbG::width;
        _height = orb::OrbG::height;
        orb::OrbG::width = width;
        orb::OrbG::height = height;
        orb::OrbG::elapsed = 0.016;
        orb::OrbCamera::defaultZoom = 1;
        orb::OrbG::bitmap->clearCache();
        orb::OrbG::cameras->reset();
    }
    ~EngineSetup() {
        orb::OrbG::cameras->reset();
        orb::OrbG::bitmap->clearCache();
        orb::OrbG::width = _width;
        orb::OrbG::height = _height;
        orb::OrbG::elapsed = 0;
    }
    EngineSetup(const EngineSetup&) = delete;
    EngineSetup& operator=(const EngineSetup&) = delete;

private:
    int32_t _width, _height;
};

// The platform's asset library for a test: serves the pictures and texts put
// into it, under their asset ids, while it lives.
class TestAssets {
public:
    TestAssets() {
        auto library = core::make<Library>();
        _library = library.get();
        platform::assets::Assets::reset();
        platform::assets::Assets::registerLibrary("default", library);
    }
    ~TestAssets() { platform::assets::Assets::reset(); }
    TestAssets(const TestAssets&) = delete;
    TestAssets& operator=(const TestAssets&) = delete;

    void addPicture(const std::string& id, core::Ref<BitmapData> picture) { _library->pictures[id] = picture; }
    void addText(const std::string& id, std::string text) { _library->texts[id] = std::move(text); }

private:
    struct Library : platform::assets::AssetLibrary {
        std::map<std::string, core::Ref<BitmapData>> pictures;
        std::map<std::string, std::string> texts;
        bool exists(const std::string& id, std::optional<platform::assets::AssetType>) const override {
            return pictures.count(id) || texts.count(id);
        }
        // A copy each time, as a library that reads its files would give.
        core::Ref<BitmapData> getBitmapData(const std::string& id) override {
            auto found = pictures.find(id);
            return found == pictures.end() ? nullptr : found->second->clone();
        }
        std::optional<std::string> getText(const std::string& id) override {
            auto found = texts.find(id);
            return found == texts.end() ? std::nullopt : std::optional<std::string>(found->second);
        }
    };
    Library* _library;
};

// A sprite sheet of `frames` frames side by side, each frameWidth x
// frameHeight: frame i is filled with a colour of its own and has a white
// top-left pixel, so a frame can be told by its pixels.
inline core::Ref<BitmapData> makeSheet(int32_t frames, int32_t frameWidth, int32_t frameHeight) {
    auto sheet = core::make<BitmapData>(frames * frameWidth, frameHeight, true, 0x00000000);
    for (int32_t i = 0; i < frames; ++i) {
        const uint32_t colour = 0xFF000000u | static_cast<uint32_t>((i * 0x3F5A97 + 0x204060) & 0xFFFFFF);
        sheet->fillRect(platform::geom::Rectangle(i * frameWidth, 0, frameWidth, frameHeight), colour);
        sheet->setPixel32(i * frameWidth, 0, 0xFFFFFFFF);
    }
    return sheet;
}

// The game loop's two halves for one state, without the game object.
inline void stepState(orb::OrbState& state, double elapsed = 0.016) {
    orb::OrbG::elapsed = elapsed;
    state.tryUpdate();
    orb::OrbG::cameras->update();
}

inline void drawState(orb::OrbState& state) {
    orb::system::layer::TileSheetExt::_DRAWCALLS = 0;
    orb::OrbG::cameras->lock();
    state.draw();
    orb::OrbG::cameras->render();
    orb::OrbG::cameras->unlock();
}

// What the cameras show, as the game's display would: every listed camera's
// display sprite, in list order, rendered at `scale` into a bitmap of
// width x height display pixels, transparent or (onBlack) opaque black.
inline core::Ref<BitmapData> renderCameras(int32_t width, int32_t height, int32_t scale = 1, bool onBlack = false) {
    auto display = core::make<platform::display::Sprite>();
    for (const auto& camera : orb::OrbG::cameras->list)
        if (camera && camera->flashSprite) display->addChild(camera->flashSprite);
    auto frame = onBlack ? core::make<BitmapData>(width, height, false, 0xFF000000)
                         : core::make<BitmapData>(width, height, true, 0x00000000);
    platform::display::Renderer::renderObject(*frame, *display, platform::geom::Matrix(scale, 0, 0, scale, 0, 0),
                                              nullptr, platform::display::BlendMode::NORMAL, nullptr, false);
    // The display sprites go back to no parent, as the cameras keep them.
    display->removeChildren();
    return frame;
}

// `count` animated sprites of one four-frame sheet moving over a 640 x 360
// world, every fourth one tinted, every third one turning, every fifth one
// scaled, seen through the main camera and a second, zoomed camera that
// follows the first sprite.
class SpriteScene {
public:
    explicit SpriteScene(int32_t count) {
        orb::util::OrbRandom::set_globalSeed(12345);
        state = core::make<orb::OrbState>();
        core::Ref<BitmapData> sheet = makeSheet(4, 16, 16);
        for (int32_t i = 0; i < count; ++i) {
            auto sprite = core::make<orb::OrbSprite>((i * 37) % 624, (i * 53) % 344);
            sprite->loadGraphic(sheet, true, 16, 16, false, std::string("scene-sheet"));
            sprite->animation->add("spin", {0, 1, 2, 3}, 8 + i % 5, true);
            sprite->animation->play("spin");
            sprite->velocity->set((i % 7) * 10 - 30, (i % 5) * 10 - 20);
            if (i % 4 == 1) sprite->set_color(0xFF8040);
            if (i % 3 == 2) sprite->angularVelocity = 90;
            if (i % 5 == 3) sprite->scale->set(1.5, 1.5);
            state->add(sprite);
            sprites.push_back(sprite);
        }
        auto second = core::make<orb::OrbCamera>(320, 180, 320, 180, 2);
        orb::OrbG::cameras->add(second);
        if (!sprites.empty()) second->follow(sprites[0], orb::OrbCamera::STYLE_TOPDOWN);
    }
    ~SpriteScene() {
        if (state) state->destroy();
    }
    SpriteScene(const SpriteScene&) = delete;
    SpriteScene& operator=(const SpriteScene&) = delete;

    // Sprites that leave the world come back on the other side, so that the
    // scene stays as busy as it starts.
    void step() {
        stepState(*state);
        for (const auto& sprite : sprites) {
            if (sprite->x < -16) sprite->set_x(sprite->x + 656);
            if (sprite->x > 640) sprite->set_x(sprite->x - 656);
            if (sprite->y < -16) sprite->set_y(sprite->y + 376);
            if (sprite->y > 360) sprite->set_y(sprite->y - 376);
        }
    }
    void draw() { drawState(*state); }

    core::Ref<orb::OrbState> state;
    std::vector<core::Ref<orb::OrbSprite>> sprites;
};

}  // namespace orbscene

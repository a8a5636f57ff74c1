/*
 * Runs the start-up screen as a chain of timed callbacks. create saves and replaces the global
 * settings, starts five one-shot timers and builds the logo and caption. Each timer lands in
 * timerCallback, where _curPart picks the next drawing and colour; the fifth call starts the two
 * fades. The end of the logo's fade calls onComplete, which restores the settings and requests the
 * next state. The timers carry no index, so the order in which they fire is the order of the
 * pieces.
 */
#include "orb/system/OrbSplash.h"

#include <array>
#include <utility>

#include "core/Record.h"
#include "orb/OrbG.h"
#include "orb/OrbGame.h"
#include "orb/input/keyboard/OrbKeyboard.h"
#include "orb/system/OrbAssets.h"
#include "orb/system/OrbSound.h"
#include "orb/system/frontEnds/CameraFrontEnd.h"
#include "orb/system/frontEnds/SoundFrontEnd.h"
#include "orb/tweens/OrbEase.h"
#include "orb/tweens/OrbTween.h"
#include "orb/tweens/TweenOptions.h"
#include "orb/tweens/misc/VarTween.h"
#include "orb/util/OrbTimer.h"
#include "platform/assets/Assets.h"
#include "platform/display/Graphics.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/media/Sound.h"
#include "platform/text/TextField.h"
#include "platform/text/TextFormat.h"

namespace orb::system {

// While this is null, onComplete restores the settings but requests no state.
const core::ClassInfo* OrbSplash::nextState = nullptr;

namespace {

// The jingle's asset id, without its extension.
constexpr const char* kJingle = "assets/sounds/orb";

// The fade of logo and caption.
constexpr double kFadeSeconds = 3.0;

using Polygon = std::vector<std::array<double, 2>>;

// Needs at least one point, since points[0] is read unchecked. The outlines below repeat their
// first point at the end to close themselves.
void fillPolygon(platform::display::Graphics& graphics, uint32_t color, const Polygon& points) {
    graphics.beginFill(color);
    graphics.moveTo(points[0][0], points[0][1]);
    for (size_t i = 1; i < points.size(); ++i) graphics.lineTo(points[i][0], points[i][1]);
    graphics.endFill();
}

}  // namespace

OrbSplash::OrbSplash(int32_t maxSize) : OrbState(maxSize) {}

OrbSplash::~OrbSplash() = default;

void OrbSplash::create() {
    // Each setting is read before it is overwritten, because onComplete can only give back what
    // was saved here. The colour is opaque black with its alpha in the top byte; 0xFF000000
    // exceeds the largest int32_t, hence the cast.
    _cachedBgColor = OrbG::cameras->get_bgColor();
    OrbG::cameras->set_bgColor(static_cast<int32_t>(0xFF000000));
    _cachedTimestep = OrbG::fixedTimestep;
    OrbG::fixedTimestep = false;
    _cachedAutoPause = OrbG::autoPause;
    OrbG::autoPause = false;
    if (OrbG::keys) OrbG::keys->enabled = false;

    // _colors and _functions are parallel, one entry per piece, and the delays must rise in the
    // same order. A different number of pieces also means changing the 5 that timerCallback
    // compares with.
    _times = {0.041, 0.184, 0.334, 0.495, 0.636};
    _colors = {0x00B922, 0xFFC132, 0xF5274E, 0x3641FF, 0x04CDFB};
    _functions = {DrawFunction::method<&OrbSplash::drawGreen>(this), DrawFunction::method<&OrbSplash::drawYellow>(this),
                  DrawFunction::method<&OrbSplash::drawRed>(this), DrawFunction::method<&OrbSplash::drawBlue>(this),
                  DrawFunction::method<&OrbSplash::drawLightBlue>(this)};
    // All five run from now: the pieces appear at their delays in game time.
    for (double delay : _times)
        core::make<util::OrbTimer>(delay, util::OrbTimer::Completion::method<&OrbSplash::timerCallback>(this), 1);

    platform::display::Stage* stage = OrbG::get_stage();
    // Without a stage the game's own size serves for the layout, and the sprite and text are made
    // but attached to nothing.
    const int32_t stageWidth = stage ? stage->get_stageWidth() : OrbG::width;
    const int32_t stageHeight = stage ? stage->get_stageHeight() : OrbG::height;

    _sprite = core::make<platform::display::Sprite>();
    _gfx = &_sprite->get_graphics();
    if (stage) stage->addChild(_sprite);

    _text = core::make<platform::text::TextField>();
    _text->set_selectable(false);
    _text->set_embedFonts(true);
    _text->set_defaultTextFormat(core::make<platform::text::TextFormat>(
        OrbAssets::FONT_DEFAULT, 16.0, 0xFFFFFF, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
        platform::text::TextFormatAlign::CENTER));
    _text->set_text(CAPTION);
    if (stage) stage->addChild(_text);

    // Does the first placement, so it has to follow the creation of both objects: onResize returns
    // early while either is missing.
    onResize(stageWidth, stageHeight);

    // Without the jingle's asset the splash runs on in silence (the asset
    // library says what is missing).
    core::Ref<platform::media::Sound> jingle = platform::assets::Assets::getSound(std::string(kJingle) + ".ogg");
    if (OrbSound* sound = OrbG::sound->load(core::Value(jingle), 1, false, false, false, "", nullptr)) sound->play();
}

void OrbSplash::timerCallback(util::OrbTimer*) {
    // Also covers a timer that fires after destroy: _functions is empty by then, so neither the
    // drawing nor the cleared colours are touched.
    if (_curPart < 0 || static_cast<size_t>(_curPart) >= _functions.size()) return;
    // A piece's drawing may not outlive the call that runs it.
    const DrawFunction draw = _functions[static_cast<size_t>(_curPart)];
    draw();
    if (_text) {
        core::Ref<platform::text::TextFormat> format = _text->get_defaultTextFormat();
        // The format is changed and handed back first, and the caption is set again after it, so
        // that the text takes the new colour.
        format->color = _colors[static_cast<size_t>(_curPart)];
        _text->set_defaultTextFormat(format);
        _text->set_text(CAPTION);
    }
    ++_curPart;
    // True once, after the fifth piece has raised _curPart from 4 to 5. Both fades share the same
    // target values and length, but only the logo's carries the completion, so onComplete runs
    // once for the pair.
    if (_curPart == 5) {
        const auto fade =
            core::make<core::Record>(std::initializer_list<std::pair<std::string, core::Value>>{{"alpha", 0.0}});
        auto logoFade = core::make<tweens::TweenOptions>();
        logoFade->ease = tweens::EaseFunction(&tweens::OrbEase::quadOut);
        logoFade->complete = tweens::CompleteCallback::method<&OrbSplash::onComplete>(this);
        tweens::OrbTween::tween(_sprite, core::Value(fade), kFadeSeconds, logoFade);
        auto captionFade = core::make<tweens::TweenOptions>();
        captionFade->ease = tweens::EaseFunction(&tweens::OrbEase::quadOut);
        tweens::OrbTween::tween(_text, core::Value(fade), kFadeSeconds, captionFade);
    }
}

// The centre piece, a diamond whose tips are one unit wide, such as (0, -37) to (1, -37). Its
// colour, like those of the other pieces, is also listed in _colors for the caption, so a change
// belongs in both places.
void OrbSplash::drawGreen() {
    fillPolygon(*_gfx, 0x00B922,
                {{0, -37}, {1, -37}, {37, 0}, {37, 1}, {1, 37}, {0, 37}, {-37, 1}, {-37, 0}, {0, -37}});
}

// The upper left corner. Its edge from (0, -37) to (-37, 0) is also an edge of the green diamond,
// so the two meet without a gap; the other three corners fit their sides in the same way. Moving a
// shared point means moving it in both pieces.
void OrbSplash::drawYellow() {
    fillPolygon(*_gfx, 0xFFC132, {{-50, -50}, {-25, -50}, {0, -37}, {-37, 0}, {-50, -25}, {-50, -50}});
}

void OrbSplash::drawRed() {
    fillPolygon(*_gfx, 0xF5274E, {{50, -50}, {25, -50}, {1, -37}, {37, 0}, {50, -25}, {50, -50}});
}

void OrbSplash::drawBlue() {
    fillPolygon(*_gfx, 0x3641FF, {{-50, 50}, {-25, 50}, {0, 37}, {-37, 1}, {-50, 25}, {-50, 50}});
}

// The last corner; together the pieces span -50 to 50 in both directions, which centres the logo
// on the sprite's position.
void OrbSplash::drawLightBlue() {
    fillPolygon(*_gfx, 0x04CDFB, {{50, 50}, {25, 50}, {1, 37}, {37, 1}, {50, 25}, {50, 50}});
}

void OrbSplash::onResize(int32_t width, int32_t height) {
    OrbState::onResize(width, height);
    if (!_sprite || !_text) return;
    const double sx = OrbG::game ? OrbG::game->get_scaleX() : 1;
    const double sy = OrbG::game ? OrbG::game->get_scaleY() : 1;
    _sprite->set_x(width * 0.5);
    // At height 600 and scale 2 the logo sits at 300 - 40 = 260 and the caption at 260 + 160 =
    // 420. The caption's place is computed from the sprite's, so the sprite is placed first.
    _sprite->set_y(height * 0.5 - 20 * sy);
    // Divided by the scale because the field is scaled afterwards: at width 800 and scale 2 it is
    // 400 wide and covers 800 on the stage.
    _text->set_width(width / sx);
    _text->set_x(0);
    _text->set_y(_sprite->get_y() + 80 * sy);
    _text->set_scaleX(sx);
    _sprite->set_scaleX(sx);
    _text->set_scaleY(sy);
    _sprite->set_scaleY(sy);
}

void OrbSplash::onComplete(tweens::OrbTween*) {
    OrbG::cameras->set_bgColor(_cachedBgColor);
    OrbG::fixedTimestep = _cachedTimestep;
    OrbG::autoPause = _cachedAutoPause;
    if (OrbG::keys) OrbG::keys->enabled = true;
    // The parent is looked up rather than assumed to be the stage, as there is none if create
    // found no stage.
    if (_sprite)
        if (platform::display::DisplayObjectContainer* parent = _sprite->get_parent())
            parent->removeChild(_sprite.get());
    if (_text)
        if (platform::display::DisplayObjectContainer* parent = _text->get_parent()) parent->removeChild(_text.get());
    // Only leaves a request with the game; the splash does not switch states itself.
    if (OrbG::game && nextState) {
        OrbG::game->_requestedState = OrbGame::makeState(*nextState);
        OrbG::game->_gameJustStarted = true;
    }
}

// _gfx points into the sprite without owning anything, so it is cleared before the sprite is
// released. Emptying _functions is what makes a late timer return at once.
void OrbSplash::destroy() {
    _gfx = nullptr;
    _sprite = nullptr;
    _times.clear();
    _text = nullptr;
    _functions.clear();
    _colors.clear();
    OrbState::destroy();
}

CORE_DEFINE_CLASS(OrbSplash, "orb.system.OrbSplash", OrbState, [](core::ClassInfo& c) {
    c.field("_curPart", &OrbSplash::_curPart);
    c.function("drawGreen", &OrbSplash::drawGreen);
    c.function("drawYellow", &OrbSplash::drawYellow);
    c.function("drawRed", &OrbSplash::drawRed);
    c.function("drawBlue", &OrbSplash::drawBlue);
    c.function("drawLightBlue", &OrbSplash::drawLightBlue);
})

}  // namespace orb::system

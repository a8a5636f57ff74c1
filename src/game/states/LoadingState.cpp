/*
 * Runs the wait before a match as a chain of callbacks. create builds the whole picture and starts
 * the fade-in, whose end calls fillBar; the end of that tween calls barFilled, which fades to
 * black, and the end of that fade calls fadedOut, which switches to the match. Each link holds the
 * state weakly, so a state destroyed halfway breaks the chain quietly. One random index picks both
 * the knight shown and the colour of bar and label, while the hint comes from a weighted draw of a
 * file and then of a line in it.
 */
#include "states/LoadingState.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <utility>

#include "core/Record.h"
#include "core/Trace.h"
#include "motion/Animator.h"
#include "motion/actuators/IGenericActuator.h"
#include "motion/easing/Linear.h"
#include "orb/OrbCamera.h"
#include "orb/OrbG.h"
#include "orb/OrbGame.h"
#include "orb/OrbSprite.h"
#include "orb/animation/OrbAnimationController.h"
#include "orb/effects/particles/OrbEmitter.h"
#include "orb/effects/particles/OrbParticle.h"
#include "orb/system/OrbSound.h"
#include "orb/system/frontEnds/SoundFrontEnd.h"
#include "orb/text/OrbText.h"
#include "orb/util/OrbPoint.h"
#include "platform/assets/Assets.h"
#include "states/PlayState.h"
#include "states/SinglePlayerPlayState.h"
#include "utilities/Globals.h"
#include "utilities/Graphics.h"
#include "utilities/Sound.h"

namespace states {

CORE_DEFINE_CLASS(LoadingState, "states.LoadingState", orb::OrbState, [](core::ClassInfo& c) {
    c.field("hint", &LoadingState::hint);
    c.field("loadingBarPortalBack", &LoadingState::loadingBarPortalBack);
    c.field("loadingBarFill", &LoadingState::loadingBarFill);
    c.field("loadingBarPortal", &LoadingState::loadingBarPortal);
    c.field("_emitter", &LoadingState::_emitter);
    c.field("_pixel", &LoadingState::_pixel);
    c.field("advanceTween", &LoadingState::advanceTween);
    c.field("progressTimeMax", &LoadingState::progressTimeMax);
    c.field("hintSpaceFromBottom", &LoadingState::hintSpaceFromBottom);
    c.function("advance", &LoadingState::advance);
    c.function("initEmitter", &LoadingState::initEmitter);
    c.function("pickHint", &LoadingState::pickHint);
})

const std::string LoadingState::COMMON_HINTS = "assets/hints/common.txt";
const std::string LoadingState::MEDIUM_HINTS = "assets/hints/medium.txt";
const std::string LoadingState::RARE_HINTS = "assets/hints/rare.txt";
const std::string LoadingState::UBERRARE_HINTS = "assets/hints/uberrare.txt";

namespace loading_screen {

constexpr int32_t kRideFrameSize = 50;
// The sheet holds the knights one after another, seven frames each, so a ride loops in 0.7 s at 10
// frames a second. The frame size is that of the picture; at scale 3 a knight shows 150 pixels
// wide.
constexpr int32_t kRideFramesPerKnight = 7;
constexpr int32_t kRideFrameRate = 10;
constexpr double kRideScale = 3;
constexpr double kFadeInSeconds = 0.2;
constexpr double kTitleRollSeconds = 0.1;
// Colours carry their opacity in the top byte, so an opaque one does not fit a positive int32_t
// and needs the cast.
constexpr int32_t kOpaqueBlack = static_cast<int32_t>(0xFF000000);
constexpr int32_t kWhite = static_cast<int32_t>(0xFFFFFFFF);
// The hint's own text starts under the "HINT: " label that stands at the
// same place.
constexpr const char* kHintIndent = "          ";
// Shown when no hint file holds a line, so the box never stands empty.
constexpr const char* kBuiltInHint = "STEER WITH LEFT AND RIGHT. YOUR KNIGHT NEVER STOPS RIDING.";
// The two spaces at the end keep the last word apart from the first one as the text rolls round.
constexpr const char* kTitle = "LOADING VOVERAVIRAVI !!!  ";

// Adapts a plain closure to the function type that the tween library's handlers take: the
// arguments are dropped and an empty value is returned.
core::Ref<core::Function> loadingCallback(std::function<void()> body) {
    return core::make<core::Function>([body = std::move(body)](std::span<const core::Value>) {
        body();
        return core::Value();
    });
}

}  // namespace loading_screen

LoadingState::LoadingState(int32_t maxSize) : orb::OrbState(maxSize) {}

LoadingState::~LoadingState() = default;

// Reads the flag when it is called, which is after the fade-out, so a change made during the load
// still counts.
core::Ref<orb::OrbState> LoadingState::makeMatchState() {
    if (utilities::Globals::singlePlayerGameStarted) return core::make<SinglePlayerPlayState>();
    return core::make<PlayState>();
}

void LoadingState::create() {
    using orb::OrbG;
    using orb::OrbSprite;
    using utilities::Globals;
    using utilities::Graphics;
    const double w = OrbG::width, h = OrbG::height;

    // The bar fills on the platform clock, the fade-in runs on the engine's
    // steps, of which a slow machine takes fewer a second: the bar starts
    // once the screen is clear, so that it is seen filling. At the full frame
    // rate it is still full progressTimeMax seconds after create.
    core::WeakRef<LoadingState> self(this);
    OrbG::camera->fade(loading_screen::kOpaqueBlack, loading_screen::kFadeInSeconds, true, [self] {
        if (core::Ref<LoadingState> state = self.lock()) state->fillBar();
    });
    if (core::Ref<orb::system::OrbSound> music = OrbG::sound->music) music->cleanup(music->autoDestroy);
    OrbG::sound->play(utilities::Sound::loadingVoveraviravi);

    // All four knights are built, though one is shown. Knight i gets frames 7i to 7i + 6: the
    // third has first = 14 and rides through 14 to 20.
    for (int32_t first = 0; first < KNIGHT_COUNT * loading_screen::kRideFramesPerKnight;
         first += loading_screen::kRideFramesPerKnight) {
        auto knight = core::make<OrbSprite>(w * 0.5 - 120, h * 0.5 - 30);
        knight->loadGraphic(Graphics::loadingKnightRide, true, loading_screen::kRideFrameSize,
                            loading_screen::kRideFrameSize);
        std::vector<int32_t> frames;
        for (int32_t f = first; f < first + loading_screen::kRideFramesPerKnight; ++f) frames.push_back(f);
        knight->animation->add("ride", frames, loading_screen::kRideFrameRate, true);
        knight->set_visible(false);
        knight->scale->set(loading_screen::kRideScale, loading_screen::kRideScale);
        _vroktAnimations.push_back(knight);
    }
    set_bgColor(loading_screen::kOpaqueBlack);
    // Members are drawn in the order they are added, so the star field has to come first to lie
    // behind everything else.
    initEmitter();

    auto textBox = core::make<OrbSprite>(w * 0.5 + 60, h * 0.5 - 60, Graphics::loadingTextBack);
    // Half the size as offset makes the box's x and y its middle. The label's -70 and -40 below
    // are therefore measured from the middle of the box, not from its corner.
    textBox->offset->set(textBox->get_width() * 0.5, textBox->get_height() * 0.5);
    add(textBox);
    auto label = core::make<orb::text::OrbText>(textBox->x - 70, textBox->y - 40, 200, "HINT: ");
    add(label);
    hint = core::make<orb::text::OrbText>(label->x, label->y, std::floor(label->get_width() * 0.8), "", 8);
    hint->antialiasing = false;
    hint->set_alignment("left");
    add(hint);

    // The three parts of the bar are added back, fill, front, so that the fill shows between the
    // other two.
    loadingBarPortalBack = core::make<OrbSprite>(w * 0.5, h * 0.5 + 50, Graphics::loadingBarBack);
    loadingBarPortalBack->offset->set_x(loadingBarPortalBack->get_width() * 0.5);
    add(loadingBarPortalBack);
    loadingBarFill = core::make<OrbSprite>(w * 0.5, h * 0.5 + 58, Graphics::loadingFill);
    loadingBarFill->offset->set_x(loadingBarFill->get_width() * 0.5);
    // Scaling is done about the origin. With it in the middle, the bar would grow to both sides.
    loadingBarFill->origin->set_x(0);
    add(loadingBarFill);
    loadingBarPortal = core::make<OrbSprite>(w * 0.5, h * 0.5 + 50, Graphics::loadingBar);
    loadingBarPortal->offset->set_x(loadingBarPortal->get_width() * 0.5);
    add(loadingBarPortal);

    // Off the screen for good: see the header.
    loadingTitle = core::make<orb::text::OrbText>(0, h * 0.5 + 64, w, loading_screen::kTitle, 8);
    loadingTitle->set_alignment("center");
    hintBar = core::make<OrbSprite>(w * 0.5, h - hintSpaceFromBottom - 10, Graphics::loadingHintBar);
    hintBar->offset->set_x(hintBar->get_width() * 0.5);

    // The upper bound is not drawn, so k is 0 to 3 and can index both the knights and their
    // colours.
    const int32_t k = Globals::randomInt(0, KNIGHT_COUNT);
    OrbSprite& knight = *_vroktAnimations[static_cast<size_t>(k)];
    knight.set_visible(true);
    knight.animation->play("ride");
    add(_vroktAnimations[static_cast<size_t>(k)]);
    loadingBarFill->set_color(Globals::lazerColors.get(k));
    label->set_color(Globals::lazerColors.get(k));

    pickHint();

    // Leaves the bar empty during the fade-in; fillBar takes the scale from here to 1.
    loadingBarFill->scale->set_x(0);
    advanceTween = motion::Animator::timer(loading_screen::kTitleRollSeconds)
                       ->repeat(-1)
                       ->onRepeat(loading_screen::loadingCallback([self] {
                           if (core::Ref<LoadingState> state = self.lock()) state->advance();
                       }));
}

void LoadingState::fillBar() {
    // Gone with the state (a switch during the fade-in).
    if (!loadingBarFill) return;
    core::WeakRef<LoadingState> self(this);
    // With the default 4 s and a fade-in of 0.2 s the bar takes 3.8 s. The lower limit of 0 keeps
    // the duration from going negative when progressTimeMax is set below the length of the
    // fade-in.
    motion::Animator::tween(
        loadingBarFill->scale, std::max(0.0, progressTimeMax - loading_screen::kFadeInSeconds),
        core::make<core::Record>(std::initializer_list<std::pair<std::string, core::Value>>{{"x", 1.0}}))
        ->ease(motion::easing::Linear::get_easeNone())
        ->onComplete(loading_screen::loadingCallback([self] {
            if (core::Ref<LoadingState> state = self.lock()) state->barFilled();
        }));
}

void LoadingState::barFilled() {
    // Another fade may still run on the camera: the fade-out takes its
    // place, since a fade-out that waited for it would never start.
    core::WeakRef<LoadingState> self(this);
    orb::OrbG::camera->fade(
        loading_screen::kOpaqueBlack, FADE_OUT_SECONDS, false,
        [self] {
            if (core::Ref<LoadingState> state = self.lock()) state->fadedOut();
        },
        true);
}

void LoadingState::fadedOut() {
    // The title timer stops even if the switch below is not made. Clearing the field then keeps
    // destroy from stopping it a second time.
    if (advanceTween) motion::Animator::stop(advanceTween);
    advanceTween = nullptr;
    // A state that is no longer the running one (the game moved on during
    // the fade) must not take the game back.
    if (orb::OrbG::game && orb::OrbG::game->_requestedState.get() != this) return;
    // The match state is made only here, so none is built for a load that was left early.
    orb::OrbG::switchState(makeMatchState());
}

void LoadingState::update() { orb::OrbState::update(); }

void LoadingState::destroy() {
    if (advanceTween) motion::Animator::stop(advanceTween);
    advanceTween = nullptr;
    if (loadingTitle) loadingTitle->destroy();
    if (hintBar) hintBar->destroy();
    loadingTitle = nullptr;
    hintBar = nullptr;
    // The three knights that were never shown are not members: they give
    // back their pictures here. The members are destroyed by the group; the
    // fields only let go.
    for (const core::Ref<orb::OrbSprite>& knight : _vroktAnimations)
        if (std::find(members.begin(), members.end(), knight) == members.end()) knight->destroy();
    _vroktAnimations.clear();
    hint = nullptr;
    loadingBarPortalBack = nullptr;
    // fillBar tests this field to see whether the state has already been destroyed.
    loadingBarFill = nullptr;
    loadingBarPortal = nullptr;
    _emitter = nullptr;
    _pixel = nullptr;
    // Has to come last: the search above needs the member list intact to tell the shown knight
    // from the others, or that knight would be destroyed twice.
    orb::OrbState::destroy();
}

void LoadingState::advance() {
    if (!loadingTitle) return;
    const std::string text = loadingTitle->get_text();
    // Moves the first character to the end, so "ABC" becomes "BCA". It works on single bytes, so
    // the title must keep to one-byte characters. The size test keeps front and substr away from
    // an empty text.
    if (text.size() > 1) loadingTitle->set_text(text.substr(1) + text.front());
}

void LoadingState::initEmitter() {
    using orb::effects::particles::OrbEmitter;
    using orb::effects::particles::OrbParticle;
    using utilities::Globals;
    // The emitter is a strip of no set width along the right edge, as high as the screen. With
    // only a negative x speed, between 100 and 400, the stars cross to the left in level lines.
    _emitter = core::make<OrbEmitter>(orb::OrbG::width, 0, STAR_COUNT);
    OrbEmitter& emitter = *_emitter;
    emitter.set_height(orb::OrbG::height);
    emitter.setYSpeed(0, 0);
    emitter.setXSpeed(-400, -100);
    emitter.setRotation(0, 0);
    for (int32_t i = 0; i < STAR_COUNT; ++i) {
        _pixel = core::make<OrbParticle>();
        // Four stars in ten are streaks in a knight's colour.
        const int32_t n = Globals::randomInt(0, 10);
        // The draw is both the chance and the colour: 0 to 3 index the knights' colours for a 2 by
        // 2 star, 4 to 9 give a white one of a single pixel.
        if (n < 4)
            _pixel->makeGraphic(2, 2, Globals::lazerColors.get(n));
        else
            _pixel->makeGraphic(1, 1, loading_screen::kWhite);
        _pixel->set_visible(false);
        emitter.add(_pixel);
    }
    emitter.start(false, 30, 0.01);
    add(_emitter);
}

const std::string& LoadingState::hintFileFor(double draw) {
    // The limits are running totals, so the tests must stay in rising order. A draw of exactly 2
    // is rare, 10 is medium and 35 is common.
    if (draw < 2) return UBERRARE_HINTS;
    if (draw < 10) return RARE_HINTS;
    if (draw < 35) return MEDIUM_HINTS;
    return COMMON_HINTS;
}

std::vector<std::string> LoadingState::hintLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // The test includes the end of the text, where substr still gives an empty line. "A\r\n\nB\n"
    // is cut at 0, 3, 4 and 6 into "A", a blank, "B" and a blank, and yields "A" and "B". An empty
    // text yields nothing.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        // Without this the last line would leave end at npos, and end + 1 would wrap to 0 and
        // start the text over for ever.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A blank line would show the label alone: a file ending in a line
        // break has one at its end.
        if (line.find_first_not_of(" \t") != std::string::npos) lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

std::string LoadingState::drawHint(const std::string& file) {
    std::string path = file;
    // Runs twice at most: the first failure turns the path to the common file, and a failure there
    // returns the built-in line.
    for (;;) {
        const std::optional<std::string> text = platform::assets::Assets::getText(path);
        if (!text) {
            core::trace("LoadingState: the hint file " + path + " cannot be read");
        } else {
            const std::vector<std::string> lines = hintLines(*text);
            if (!lines.empty()) {
                // The list is known to hold a line here, so the range is not empty and the index
                // is valid.
                const int32_t i = utilities::Globals::randomInt(0, static_cast<int32_t>(lines.size()));
                return lines[static_cast<size_t>(i)];
            }
            core::trace("LoadingState: the hint file " + path + " holds no hint");
        }
        if (path == COMMON_HINTS) return loading_screen::kBuiltInHint;
        path = COMMON_HINTS;
    }
}

void LoadingState::pickHint() {
    // This draw picks only the file; drawHint draws the line evenly within it. A hint's own chance
    // thus falls with the number of lines beside it: one of ten in the rarest file comes up 0.2
    // times in 100.
    const double draw = utilities::Globals::randomFloat(0, 100);
    hint->set_text(loading_screen::kHintIndent + drawHint(hintFileFor(draw)));
}

}  // namespace states

// Playing, switching and copying animations, and the frame index that shows
// them. Defining animations from atlas frame names is in
// OrbAnimationControllerAtlas.cpp.

#include "orb/animation/OrbAnimationController.h"

#include <utility>

#include "orb/OrbSprite.h"
#include "orb/animation/OrbAnimation.h"
#include "orb/animation/OrbPrerotatedAnimation.h"
#include "orb/system/layer/frames/OrbFrame.h"
#include "orb/system/layer/frames/OrbSpriteFrames.h"
#include "orb/util/OrbRandom.h"

namespace orb::animation {

int32_t OrbAnimationController::prefixLength = 0;
int32_t OrbAnimationController::postfixLength = 0;

OrbAnimationController::OrbAnimationController(OrbSprite* sprite) : _sprite(sprite) {}

OrbAnimationController::~OrbAnimationController() = default;

void OrbAnimationController::update() {
    // A current named animation takes precedence; the sprite's angle picks the frame only while
    // there is none.
    if (_curAnim) {
        // The frame callback may destroy the sprite, and with it this
        // controller and its animations, while the animation steps.
        core::Ref<OrbAnimationController> keep(this);
        // The callback may also switch animations. One that was replaced under its name is held by
        // _curAnim alone, so without this reference it would be freed in the middle of its own
        // update.
        core::Ref<OrbAnimation> playing = _curAnim;
        playing->update();
    } else if (_prerotated && _sprite) {
        _prerotated->set_angle(_sprite->angle);
    }
}

OrbAnimationController* OrbAnimationController::copyFrom(const OrbAnimationController& controller) {
    // A controller already is a copy of itself (and clearing it first would
    // lose what is to be copied).
    if (&controller == this) return this;
    destroyAnimations();
    // Each copy gets a list of its own: trimming it to this sprite's frames
    // must not cut the source's animation short.
    for (const auto& [name, anim] : controller._animations) {
        if (!anim) continue;
        std::vector<int32_t> frames = anim->_frames;
        add(anim->name, frames, anim->frameRate, anim->looped);
    }
    // Called without an argument, so the baked angle is read from this sprite and not from the
    // source's.
    if (controller._prerotated) createPrerotated();
    if (std::optional<std::string> playing = controller.get_name()) set_name(playing);
    // The copied animation starts at its first position; this puts the source's shown frame on the
    // sprite until the copy's next step.
    set_frameIndex(controller.frameIndex);
    return this;
}

void OrbAnimationController::createPrerotated(OrbAnimationController* controller) {
    // Named animations go too, so none is current and update reaches the prerotated one.
    destroyAnimations();
    if (!controller) controller = this;
    const double baked = controller->_sprite ? controller->_sprite->bakedRotationAngle : 0;
    _prerotated = core::make<OrbPrerotatedAnimation>(controller, baked);
}

void OrbAnimationController::rewind() {
    // Cleared before the first frame is shown, so that the frame callback is given no animation
    // name. The animations themselves are rewound without showing anything.
    _curAnim = nullptr;
    for (const auto& [name, anim] : _animations)
        if (anim) anim->rewind();
    set_frameIndex(0);
}

void OrbAnimationController::destroyAnimations() {
    clearAnimations();
    clearPrerotated();
}

void OrbAnimationController::destroy() {
    destroyAnimations();
    _animations.clear();
    callback = nullptr;
    // From here on get_frames answers 0 and set_frameIndex merely stores its value, so late calls
    // on a controller that is still referenced do not reach the sprite.
    _sprite = nullptr;
}

void OrbAnimationController::clearPrerotated() {
    if (_prerotated) _prerotated->destroy();
    _prerotated = nullptr;
}

void OrbAnimationController::clearAnimations() {
    // Emptied first, so an animation's destroy finds the map consistent.
    std::map<std::string, core::Ref<OrbAnimation>> animations;
    animations.swap(_animations);
    for (auto& entry : animations)
        if (entry.second) entry.second->destroy();
    // A current animation that was replaced under its name is no longer in the map; it is not
    // destroyed above, just released here.
    _curAnim = nullptr;
}

OrbAnimation* OrbAnimationController::get(const std::string& name) const {
    auto found = _animations.find(name);
    return found != _animations.end() ? found->second.get() : nullptr;
}

void OrbAnimationController::storeAnimation(const std::string& name, std::vector<int32_t> frames, int32_t frameRate,
                                            bool looped) {
    // A replaced animation is neither stopped nor destroyed: if it was
    // current it stays so until the next switch.
    _animations[name] = core::make<OrbAnimation>(this, name, std::move(frames), frameRate, looped);
}

// With 4 sprite frames, the list 0, 3, 4, 9 becomes 0, 3. Without a sprite the count is 0, which
// drops every entry from 0 up, so such a list comes out empty and add stores nothing.
void OrbAnimationController::dropMissingFrames(std::vector<int32_t>& frames) const {
    const int32_t count = get_frames();
    // From the end, so that removing an entry moves none still to be seen.
    for (size_t i = frames.size(); i-- > 0;)
        if (frames[i] >= count) frames.erase(frames.begin() + static_cast<std::ptrdiff_t>(i));
}

void OrbAnimationController::add(const std::string& name, std::vector<int32_t>& frames, int32_t frameRate,
                                 bool looped) {
    dropMissingFrames(frames);
    if (frames.empty()) return;
    // The list is passed as a copy, because the caller keeps its own, now trimmed.
    storeAnimation(name, frames, frameRate, looped);
}

void OrbAnimationController::add(const std::string& name, std::vector<int32_t>&& frames, int32_t frameRate,
                                 bool looped) {
    dropMissingFrames(frames);
    if (frames.empty()) return;
    storeAnimation(name, std::move(frames), frameRate, looped);
}

// Unlike add, this leaves the caller's list as it is and skips the entries the sprite has no frame
// for. The new positions count at once, even if the animation is playing, since its length is read
// from the list at each use.
void OrbAnimationController::append(const std::string& name, const std::vector<int32_t>& frames) {
    OrbAnimation* anim = get(name);
    if (!anim) return;
    const int32_t count = get_frames();
    for (int32_t index : frames)
        if (index < count) anim->_frames.push_back(index);
}

void OrbAnimationController::stopCurrent() {
    if (_curAnim) _curAnim->stop();
}

void OrbAnimationController::play(const std::optional<std::string>& animName, bool force, int32_t frame) {
    if (!animName) {
        stopCurrent();
        _curAnim = nullptr;
        return;
    }
    OrbAnimation* found = get(*animName);
    if (!found) return;
    // Compared by name: playing the current name again must not stop it, or an unforced play would
    // find a non-looped animation finished and start it over.
    if (_curAnim && _curAnim->name != *animName) _curAnim->stop();
    // Playing shows a frame, whose callback may destroy the sprite (see update).
    core::Ref<OrbAnimationController> keep(this);
    core::Ref<OrbAnimation> playing(found);
    // Set before the start, so that the callback for the first frame already gets the new
    // animation's name and position.
    _curAnim = playing;
    playing->play(force, frame);
}

void OrbAnimationController::pause() {
    if (_curAnim) _curAnim->paused = true;
}

// Clears nothing but the pause. After a stop the finished flag is still set, so a looped animation
// advances again while one that plays once stays where it is.
void OrbAnimationController::resume() {
    if (_curAnim) _curAnim->paused = false;
}

void OrbAnimationController::randomFrame() {
    stopCurrent();
    // With no animation current, the callback gets a null name and the next update does not step
    // away from the chosen frame.
    _curAnim = nullptr;
    set_frameIndex(util::OrbRandom::intRanged(0, get_frames() - 1));
}

// Reports the present state without a frame change. While no animation is current, the frame index
// also stands in for the position.
void OrbAnimationController::fireCallback() {
    if (!callback) return;
    const std::optional<std::string> name = _curAnim ? std::optional<std::string>(_curAnim->name) : std::nullopt;
    // The call runs on a copy, so the function stays alive if it replaces the controller's
    // callback or destroys the controller.
    Callback call = callback;
    call(name, _curAnim ? _curAnim->curFrame : frameIndex, frameIndex);
}

int32_t OrbAnimationController::set_frameIndex(int32_t value) {
    // The frame callback may destroy the sprite and with it this controller.
    core::Ref<OrbAnimationController> keep(this);
    system::layer::frames::OrbSpriteFrames* data = _sprite ? _sprite->framesData.get() : nullptr;
    const int32_t count = _sprite ? _sprite->frames : 0;
    // Without frames there is nothing to divide by and nothing to show: the
    // index is only kept, as it is without frame data.
    if (data && count > 0) {
        // With 8 frames, 10 becomes 2. The remainder keeps the sign, so -1 stays -1 and selects no
        // frame below instead of reading outside the list.
        value %= count;
        // An unchanged index neither sets the sprite's frame again nor calls the callback.
        if (value != frameIndex) {
            const auto& list = data->frames;
            _sprite->set_frame(value >= 0 && static_cast<size_t>(value) < list.size() ? list[static_cast<size_t>(value)]
                                                                                      : nullptr);
            if (callback) {
                // The callback sees the index shown before the change.
                const std::optional<std::string> name =
                    _curAnim ? std::optional<std::string>(_curAnim->name) : std::nullopt;
                Callback call = callback;
                call(name, _curAnim ? _curAnim->curFrame : frameIndex, frameIndex);
            }
        }
    }
    // Written last, because the callback is to see the old index. An index that the callback sets
    // itself is therefore overwritten here.
    frameIndex = value;
    return value;
}

std::optional<std::string> OrbAnimationController::get_frameName() const {
    if (!_sprite || !_sprite->frame) return std::nullopt;
    return _sprite->frame->name;
}

std::optional<std::string> OrbAnimationController::set_frameName(const std::optional<std::string>& value) {
    system::layer::frames::OrbSpriteFrames* data = _sprite ? _sprite->framesData.get() : nullptr;
    if (!data || !value) return value;
    auto found = data->framesHash.find(*value);
    if (found == data->framesHash.end()) return value;
    // Reached for a known name only; an unknown one leaves the current animation playing. The
    // animation is dropped before the frame is shown, or its next step would replace the chosen
    // frame.
    stopCurrent();
    _curAnim = nullptr;
    if (found->second) set_frameIndex(getFrameIndex(found->second.get()));
    return value;
}

// Answers the name of a paused or finished animation too, where get_curAnim gives null for one
// that cannot advance.
std::optional<std::string> OrbAnimationController::get_name() const {
    return _curAnim ? std::optional<std::string>(_curAnim->name) : std::nullopt;
}

std::optional<std::string> OrbAnimationController::set_name(const std::optional<std::string>& value) {
    // Not forced, so setting the name that is already playing does not start it over.
    play(value);
    return value;
}

OrbAnimation* OrbAnimationController::get_curAnim() const {
    if (_curAnim && _curAnim->delay > 0 && (_curAnim->looped || !_curAnim->finished)) return _curAnim.get();
    return nullptr;
}

OrbAnimation* OrbAnimationController::set_curAnim(const core::Ref<OrbAnimation>& anim) {
    // An animation that is already current is not started again.
    if (anim && anim != _curAnim) {
        stopCurrent();
        anim->play();
    }
    // Null clears the current animation without stopping it.
    _curAnim = anim;
    return anim.get();
}

bool OrbAnimationController::get_paused() const { return _curAnim ? _curAnim->paused : false; }

bool OrbAnimationController::set_paused(bool value) {
    if (_curAnim) _curAnim->paused = value;
    return value;
}

// Without a current animation there is nothing left to play, which counts as finished, though not
// as paused.
bool OrbAnimationController::get_finished() const { return _curAnim ? _curAnim->finished : true; }

bool OrbAnimationController::set_finished(bool value) {
    if (value && _curAnim) {
        _curAnim->finished = true;
        // Shows the last entry directly and leaves the animation's position alone, so a looped
        // animation goes on from where it was. Setting false changes nothing.
        set_frameIndex(_curAnim->frameAt(_curAnim->get_numFrames() - 1));
    }
    return value;
}

int32_t OrbAnimationController::get_frames() const { return _sprite ? _sprite->frames : 0; }

// Compares frames by identity, not by name, and answers the first position that holds this very
// frame. The search runs through the whole list if need be.
int32_t OrbAnimationController::getFrameIndex(const OrbFrame* frame) const {
    system::layer::frames::OrbSpriteFrames* data = _sprite ? _sprite->framesData.get() : nullptr;
    if (!data || !frame) return -1;
    const auto& list = data->frames;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == frame) return static_cast<int32_t>(i);
    return -1;
}

namespace {

// Reads take the plain values, while writes go through the setters, so that setting a property
// also updates the sprite and calls the callback.
void describeController(core::ClassInfo& c) {
    c.property(
        "frameIndex", [](core::Object& o) { return core::Value(static_cast<OrbAnimationController&>(o).frameIndex); },
        [](core::Object& o, const core::Value& v) {
            static_cast<OrbAnimationController&>(o).set_frameIndex(v.asInt());
        });
    c.property(
        "name",
        [](core::Object& o) {
            std::optional<std::string> name = static_cast<OrbAnimationController&>(o).get_name();
            return name ? core::Value(*name) : core::Value();
        },
        [](core::Object& o, const core::Value& v) {
            // A null value becomes an empty name, which stops and clears the current animation.
            static_cast<OrbAnimationController&>(o).set_name(v.isNull() ? std::nullopt
                                                                        : std::optional<std::string>(v.asString()));
        });
    c.accessor("paused", &OrbAnimationController::get_paused, &OrbAnimationController::set_paused);
    c.accessor("finished", &OrbAnimationController::get_finished, &OrbAnimationController::set_finished);
    c.accessor("frames", &OrbAnimationController::get_frames);
    c.function("pause", &OrbAnimationController::pause);
    c.function("resume", &OrbAnimationController::resume);
    c.function("randomFrame", &OrbAnimationController::randomFrame);
}

}  // namespace

CORE_DEFINE_CLASS(OrbAnimationController, "orb.animation.OrbAnimationController", core::Object, describeController)

}  // namespace orb::animation

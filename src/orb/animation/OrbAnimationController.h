#pragma once
// A sprite's named frame animations (the sprite's field `animation`).
//
// The controller plays one named animation at a time, advancing it once per
// update step by the step's game time, and shows the result by writing its
// own frameIndex, which selects the sprite's current frame. Instead of named
// animations it can drive one prerotated animation, which picks the frame of
// a sheet baked in several rotations from the sprite's angle.
//
// The sprite owns its controller; the controller owns its animations and
// refers back to the sprite (`_sprite`, cleared by destroy). Animations are
// defined after a picture is loaded: loading one destroys them all.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/ClassInfo.h"
#include "orb/interfaces/IOrbDestroyable.h"
#include "orb/util/FunctionValue.h"

namespace orb {
class OrbSprite;
}
namespace orb::system::layer::frames {
class OrbFrame;
}

namespace orb::animation {

class OrbAnimation;
class OrbPrerotatedAnimation;

class OrbAnimationController : public core::Object, public interfaces::IOrbDestroyable {
    CORE_CLASS(OrbAnimationController)
public:
    using OrbFrame = system::layer::frames::OrbFrame;
    // (animation name or null, position in the animation, frame index shown
    // before the change).
    using Callback = util::FunctionValue<void(const std::optional<std::string>&, int32_t, int32_t)>;

    // Shared by every controller; meaningful only while byPrefixHelper sorts.
    static int32_t prefixLength;
    static int32_t postfixLength;

    explicit OrbAnimationController(OrbSprite* sprite);
    ~OrbAnimationController() override;

    // Written through set_frameIndex.
    int32_t frameIndex = -1;
    // Called whenever the shown frame changes, after the sprite shows it and
    // before frameIndex takes the new value.
    Callback callback;
    OrbSprite* _sprite = nullptr;
    core::Ref<OrbAnimation> _curAnim;
    std::map<std::string, core::Ref<OrbAnimation>> _animations;
    core::Ref<OrbPrerotatedAnimation> _prerotated;

    virtual void update();
    // Rebuilds this controller's animations from another one's; each copy
    // gets its own frame list, trimmed to this sprite's frames.
    virtual OrbAnimationController* copyFrom(const OrbAnimationController& controller);
    virtual void createPrerotated(OrbAnimationController* controller = nullptr);
    virtual void destroyAnimations();
    // The animations as they were added (OrbAnimation::rewind), none
    // playing, and the sprite's first frame shown: a sprite used again
    // keeps its animations instead of adding them anew.
    virtual void rewind();
    void destroy() override;
    virtual void clearPrerotated();
    virtual void clearAnimations();
    virtual OrbAnimation* get(const std::string& name) const;

    // Entries at or beyond the sprite's frame count are dropped, from the
    // caller's own list when it passes one; an empty result adds nothing.
    virtual void add(const std::string& name, std::vector<int32_t>& frames, int32_t frameRate = 30, bool looped = true);
    // A temporary list becomes the animation's own, without a copy.
    void add(const std::string& name, std::vector<int32_t>&& frames, int32_t frameRate = 30, bool looped = true);
    virtual void append(const std::string& name, const std::vector<int32_t>& frames);

    // Atlas frames, by name; these do nothing unless the sprite's picture
    // came from a texture atlas.
    virtual void addByNames(const std::string& name, const std::vector<std::string>& frameNames, int32_t frameRate = 30,
                            bool looped = true);
    virtual void appendByNames(const std::string& name, const std::vector<std::string>& frameNames);
    virtual void addByStringIndices(const std::string& name, const std::string& prefix,
                                    const std::vector<std::string>& indices, const std::string& postfix,
                                    int32_t frameRate = 30, bool looped = true);
    virtual void appendByStringIndices(const std::string& name, const std::string& prefix,
                                       const std::vector<std::string>& indices, const std::string& postfix);
    virtual void addByIndices(const std::string& name, const std::string& prefix, const std::vector<int32_t>& indices,
                              const std::string& postfix, int32_t frameRate = 30, bool looped = true);
    virtual void appendByIndices(const std::string& name, const std::string& prefix,
                                 const std::vector<int32_t>& indices, const std::string& postfix);
    // The position of the first frame named prefix, a number equal to index,
    // postfix; -1 when none.
    virtual int32_t findSpriteFrame(const std::string& prefix, int32_t index, const std::string& postfix) const;
    virtual void addByPrefix(const std::string& name, const std::string& prefix, int32_t frameRate = 30,
                             bool looped = true);
    virtual void appendByPrefix(const std::string& name, const std::string& prefix);

    // Null stops and clears the current animation; an unknown name changes
    // nothing.
    virtual void play(const std::optional<std::string>& animName, bool force = false, int32_t frame = 0);
    virtual void pause();
    virtual void resume();
    virtual OrbAnimation* getByName(const std::string& name) const { return get(name); }
    virtual void randomFrame();
    virtual void fireCallback();
    virtual void byNamesHelper(std::vector<int32_t>& addTo, const std::vector<std::string>& frameNames) const;
    virtual void byStringIndicesHelper(std::vector<int32_t>& addTo, const std::string& prefix,
                                       const std::vector<std::string>& indices, const std::string& postfix) const;
    virtual void byIndicesHelper(std::vector<int32_t>& addTo, const std::string& prefix,
                                 const std::vector<int32_t>& indices, const std::string& postfix) const;
    virtual void byPrefixHelper(std::vector<int32_t>& addTo, std::vector<core::Ref<OrbFrame>>& animFrames,
                                const std::string& prefix) const;
    virtual void findByPrefix(std::vector<core::Ref<OrbFrame>>& animFrames, const std::string& prefix) const;

    // Answers the value stored.
    virtual int32_t set_frameIndex(int32_t value);
    virtual std::optional<std::string> get_frameName() const;
    virtual std::optional<std::string> set_frameName(const std::optional<std::string>& value);
    virtual std::optional<std::string> get_name() const;
    virtual std::optional<std::string> set_name(const std::optional<std::string>& value);
    // The current animation while it can still advance; null for one with no
    // frame rate or a finished one that does not loop.
    virtual OrbAnimation* get_curAnim() const;
    virtual OrbAnimation* set_curAnim(const core::Ref<OrbAnimation>& anim);
    virtual bool get_paused() const;
    virtual bool set_paused(bool value);
    virtual bool get_finished() const;
    virtual bool set_finished(bool value);
    virtual int32_t get_frames() const;
    virtual int32_t getFrameIndex(const OrbFrame* frame) const;

    // Frames by the number in their names (walk2 before walk10), cutting
    // prefixLength characters in front and postfixLength behind.
    static int32_t frameSortFunction(const OrbFrame& frame1, const OrbFrame& frame2);

    // An integer read from text: "0x" or "0X" and hexadecimal digits, or
    // optional white space, sign and decimal digits up to the first other
    // character. Empty when no digit is read.
    static std::optional<int32_t> parseFrameNumber(const std::string& text);

private:
    // The sprite's atlas-based frames are available (its picture carries an
    // atlas description).
    bool hasAtlasFrames() const;
    void dropMissingFrames(std::vector<int32_t>& frames) const;
    void storeAnimation(const std::string& name, std::vector<int32_t> frames, int32_t frameRate, bool looped);
    void stopCurrent();
};

}  // namespace orb::animation

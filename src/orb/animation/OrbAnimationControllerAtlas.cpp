// Animations defined by frame names: only a picture that came from a texture
// atlas has named frames worth choosing from, so these do nothing otherwise.

#include <algorithm>
#include <cctype>

#include "orb/OrbSprite.h"
#include "orb/animation/OrbAnimation.h"
#include "orb/animation/OrbAnimationController.h"
#include "orb/system/layer/frames/OrbFrame.h"
#include "orb/system/layer/frames/OrbSpriteFrames.h"
#include "orb/util/loaders/CachedGraphics.h"

namespace orb::animation {

namespace {

const std::string& nameOf(const system::layer::frames::OrbFrame& frame) {
    // Static, so that the reference returned for a frame without a name stays valid after the
    // call.
    static const std::string none;
    return frame.name ? *frame.name : none;
}

// A part of a text between two positions, both clamped into the text and
// swapped when the start lies after the end.
std::string cut(const std::string& text, int64_t start, int64_t end) {
    const int64_t length = static_cast<int64_t>(text.size());
    start = std::clamp<int64_t>(start, 0, length);
    end = std::clamp<int64_t>(end, 0, length);
    // Happens when prefix and postfix overlap in a short name. For "walk.png" with "walk." and
    // ".png" the start is 5 and the end 4; swapped, they give ".", which holds no number.
    if (start > end) std::swap(start, end);
    return text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
}

// Searching backwards from position 0 tries that one place, so a long text is not scanned.
bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

bool endsWith(const std::string& text, const std::string& suffix) {
    // The length is checked first, because the unsigned subtraction would wrap for a suffix longer
    // than the text.
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

std::optional<int32_t> OrbAnimationController::parseFrameNumber(const std::string& text) {
    uint32_t value = 0;
    bool digits = false;
    // The hexadecimal form has to stand at the very start: "0x1F" gives 31, but with a space or
    // sign in front the decimal branch reads the 0 and stops at the x.
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        for (size_t i = 2; i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i])); ++i) {
            const char ch = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
            // The letter is in lower case by now, and the digits sort before the letters, so one
            // comparison tells them apart: "a" gives 10 and "f" gives 15.
            value = value * 16 + static_cast<uint32_t>(ch <= '9' ? ch - '0' : ch - 'a' + 10);
            digits = true;
        }
        if (!digits) return std::nullopt;
        return static_cast<int32_t>(value);
    }
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    // Wraps as 32-bit arithmetic does instead of overflowing.
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + static_cast<uint32_t>(text[i] - '0');
        digits = true;
    }
    if (!digits) return std::nullopt;
    // Negated while unsigned, where it wraps: 5 becomes 0xFFFFFFFB, which is -5 as a signed
    // number. Negating the signed value would overflow for the lowest 32-bit number.
    return static_cast<int32_t>(negative ? 0u - value : value);
}

bool OrbAnimationController::hasAtlasFrames() const {
    return _sprite && _sprite->cachedGraphics && _sprite->cachedGraphics->data && _sprite->framesData;
}

void OrbAnimationController::addByNames(const std::string& name, const std::vector<std::string>& frameNames,
                                        int32_t frameRate, bool looped) {
    if (!hasAtlasFrames()) return;
    std::vector<int32_t> frames;
    byNamesHelper(frames, frameNames);
    // Stored only when something was found, so a list of unknown names leaves an animation already
    // stored under this name in place. The positions come from the frame list, and the trimming
    // done by add is not applied.
    if (!frames.empty()) storeAnimation(name, std::move(frames), frameRate, looped);
}

void OrbAnimationController::appendByNames(const std::string& name, const std::vector<std::string>& frameNames) {
    if (!hasAtlasFrames()) return;
    // The helper writes straight into the animation's own list, so one that is playing gets longer
    // without being restarted.
    if (OrbAnimation* anim = get(name)) byNamesHelper(anim->_frames, frameNames);
}

// The indices are pieces of text and are matched exactly: "01" finds "walk01.png" but not
// "walk1.png". addByIndices compares numbers instead and would find either.
void OrbAnimationController::addByStringIndices(const std::string& name, const std::string& prefix,
                                                const std::vector<std::string>& indices, const std::string& postfix,
                                                int32_t frameRate, bool looped) {
    if (!hasAtlasFrames()) return;
    std::vector<int32_t> frames;
    byStringIndicesHelper(frames, prefix, indices, postfix);
    if (!frames.empty()) storeAnimation(name, std::move(frames), frameRate, looped);
}

void OrbAnimationController::appendByStringIndices(const std::string& name, const std::string& prefix,
                                                   const std::vector<std::string>& indices,
                                                   const std::string& postfix) {
    if (!hasAtlasFrames()) return;
    if (OrbAnimation* anim = get(name)) byStringIndicesHelper(anim->_frames, prefix, indices, postfix);
}

void OrbAnimationController::addByIndices(const std::string& name, const std::string& prefix,
                                          const std::vector<int32_t>& indices, const std::string& postfix,
                                          int32_t frameRate, bool looped) {
    if (!hasAtlasFrames()) return;
    std::vector<int32_t> frames;
    byIndicesHelper(frames, prefix, indices, postfix);
    if (!frames.empty()) storeAnimation(name, std::move(frames), frameRate, looped);
}

void OrbAnimationController::appendByIndices(const std::string& name, const std::string& prefix,
                                             const std::vector<int32_t>& indices, const std::string& postfix) {
    if (!hasAtlasFrames()) return;
    if (OrbAnimation* anim = get(name)) byIndicesHelper(anim->_frames, prefix, indices, postfix);
}

void OrbAnimationController::addByPrefix(const std::string& name, const std::string& prefix, int32_t frameRate,
                                         bool looped) {
    if (!hasAtlasFrames()) return;
    std::vector<core::Ref<OrbFrame>> found;
    findByPrefix(found, prefix);
    // byPrefixHelper takes the postfix from the first frame found, so there has to be one.
    if (found.empty()) return;
    std::vector<int32_t> frames;
    byPrefixHelper(frames, found, prefix);
    if (!frames.empty()) storeAnimation(name, std::move(frames), frameRate, looped);
}

void OrbAnimationController::appendByPrefix(const std::string& name, const std::string& prefix) {
    if (!hasAtlasFrames()) return;
    OrbAnimation* anim = get(name);
    if (!anim) return;
    std::vector<core::Ref<OrbFrame>> found;
    findByPrefix(found, prefix);
    if (!found.empty()) byPrefixHelper(anim->_frames, found, prefix);
}

int32_t OrbAnimationController::findSpriteFrame(const std::string& prefix, int32_t index,
                                                const std::string& postfix) const {
    if (!_sprite || !_sprite->framesData) return -1;
    const auto& list = _sprite->framesData->frames;
    // The smaller of the two counts, so that a position found here is valid both for the sprite
    // and for the list.
    const int32_t count = std::min(_sprite->frames, static_cast<int32_t>(list.size()));
    for (int32_t i = 0; i < count; ++i) {
        if (!list[static_cast<size_t>(i)]) continue;
        const std::string& name = nameOf(*list[static_cast<size_t>(i)]);
        if (!startsWith(name, prefix) || !endsWith(name, postfix)) continue;
        // For the prefix "walk" and the postfix ".png", "walk0003.png" is cut to "0003" and
        // matches index 3. Reading stops at the first character that is no digit, so "walk3b.png"
        // matches 3 as well; the earlier one in the list wins.
        const std::optional<int32_t> number =
            parseFrameNumber(cut(name, static_cast<int64_t>(prefix.size()),
                                 static_cast<int64_t>(name.size()) - static_cast<int64_t>(postfix.size())));
        // A middle part without a number is skipped, and does not pass for index 0.
        if (number && *number == index) return i;
    }
    return -1;
}

void OrbAnimationController::byNamesHelper(std::vector<int32_t>& addTo,
                                           const std::vector<std::string>& frameNames) const {
    if (!_sprite || !_sprite->framesData) return;
    const auto& hash = _sprite->framesData->framesHash;
    for (const std::string& frameName : frameNames) {
        auto found = hash.find(frameName);
        // Names the atlas lacks are left out. The others keep the order asked for, and a name
        // given twice is shown twice.
        if (found != hash.end()) addTo.push_back(getFrameIndex(found->second.get()));
    }
}

void OrbAnimationController::byStringIndicesHelper(std::vector<int32_t>& addTo, const std::string& prefix,
                                                   const std::vector<std::string>& indices,
                                                   const std::string& postfix) const {
    std::vector<std::string> names;
    names.reserve(indices.size());
    for (const std::string& index : indices) names.push_back(prefix + index + postfix);
    byNamesHelper(addTo, names);
}

void OrbAnimationController::byIndicesHelper(std::vector<int32_t>& addTo, const std::string& prefix,
                                             const std::vector<int32_t>& indices, const std::string& postfix) const {
    // Each index searches the frame list anew, and one without a frame is dropped, so the
    // animation may come out shorter than the list of indices.
    for (int32_t index : indices) {
        const int32_t position = findSpriteFrame(prefix, index, postfix);
        if (position != -1) addTo.push_back(position);
    }
}

void OrbAnimationController::byPrefixHelper(std::vector<int32_t>& addTo, std::vector<core::Ref<OrbFrame>>& animFrames,
                                            const std::string& prefix) const {
    if (animFrames.empty() || !animFrames[0]) return;
    // The postfix comes from the first frame found and is cut from all.
    const std::string& first = nameOf(*animFrames[0]);
    // The search begins behind the prefix, so a dot inside the prefix does not count. For "walk"
    // and "walk01.png" the postfix is ".png", 4 characters; without a dot it is empty and nothing
    // is cut behind.
    const size_t dot = first.find('.', prefix.size());
    const std::string postfix = dot == std::string::npos ? std::string() : first.substr(dot);
    // Both lengths have to be set before the sort, since the comparison gets just the two frames
    // and reads the lengths from these statics.
    prefixLength = static_cast<int32_t>(prefix.size());
    postfixLength = static_cast<int32_t>(postfix.size());
    // Frames whose numbers are equal keep the frame list's order.
    std::stable_sort(
        animFrames.begin(), animFrames.end(),
        [](const core::Ref<OrbFrame>& a, const core::Ref<OrbFrame>& b) { return frameSortFunction(*a, *b) < 0; });
    // The frames were sorted in the caller's list; what is added are their positions in the
    // sprite's frame list, in number order.
    for (const auto& frame : animFrames) addTo.push_back(getFrameIndex(frame.get()));
}

void OrbAnimationController::findByPrefix(std::vector<core::Ref<OrbFrame>>& animFrames,
                                          const std::string& prefix) const {
    if (!_sprite || !_sprite->framesData) return;
    for (const auto& frame : _sprite->framesData->frames)
        if (frame && startsWith(nameOf(*frame), prefix)) animFrames.push_back(frame);
}

int32_t OrbAnimationController::frameSortFunction(const OrbFrame& frame1, const OrbFrame& frame2) {
    auto numberOf = [](const OrbFrame& frame) {
        const std::string& name = nameOf(frame);
        // Cuts by length alone, without comparing the postfix. With lengths 4 and 4, "walk10.png"
        // is cut from 4 to 6, which gives 10.
        const int64_t end = static_cast<int64_t>(name.size()) - postfixLength;
        // A name without a number counts as 0.
        return parseFrameNumber(cut(name, prefixLength, end)).value_or(0);
    };
    const int32_t number1 = numberOf(frame1), number2 = numberOf(frame2);
    // Compared instead of subtracted, because the difference of two numbers far apart could
    // overflow and turn the order round.
    return number1 > number2 ? 1 : (number1 < number2 ? -1 : 0);
}

}  // namespace orb::animation

/*
 * Turns volume and pan into two gains, cleaning the values at each reading because the public
 * fields can be set to anything.
 */
#include "platform/media/SoundTransform.h"

#include <algorithm>
#include <cmath>

namespace platform::media {

CORE_DEFINE_CLASS(SoundTransform, "platform.media.SoundTransform", core::Object, [](core::ClassInfo& c) {
    c.field("volume", &SoundTransform::volume);
    c.field("pan", &SoundTransform::pan);
})

namespace {
double saneVolume(double volume) { return std::isfinite(volume) ? std::max(0.0, volume) : 0.0; }
// NaN is tested apart because clamp would pass it through.
double sanePan(double pan) { return std::isnan(pan) ? 0.0 : std::clamp(pan, -1.0, 1.0); }
}  // namespace

float SoundTransform::leftGain() const noexcept {
    // Volume 0.8 with pan 0.5 gives left 0.4, right 0.8.
    return static_cast<float>(saneVolume(volume) * std::min(1.0, 1.0 - sanePan(pan)));
}

float SoundTransform::rightGain() const noexcept {
    return static_cast<float>(saneVolume(volume) * std::min(1.0, 1.0 + sanePan(pan)));
}

}  // namespace platform::media

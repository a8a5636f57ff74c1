#include "motion/_Animator/TweenTimer.h"

#include <vector>

namespace motion::_Animator {

namespace {
// Made on first use and never destroyed, like the tween library's frame
// list: a counter may come back while the program ends.
std::vector<core::Ref<TweenTimer>>& spareCounters() {
    static auto* spares = new std::vector<core::Ref<TweenTimer>>();
    return *spares;
}
}  // namespace

core::Ref<TweenTimer> TweenTimer::make(double progress) {
    std::vector<core::Ref<TweenTimer>>& spares = spareCounters();
    if (spares.empty()) return core::make<TweenTimer>(progress);
    core::Ref<TweenTimer> counter = std::move(spares.back());
    spares.pop_back();
    counter->progress = progress;
    return counter;
}

void TweenTimer::giveBack(core::Ref<core::Object> object) {
    core::Ref<TweenTimer> counter = core::ref_cast<TweenTimer>(object);
    object = nullptr;
    // A weak handle left anywhere (a target library's entry, a caller's)
    // would see the next timer's counter in this one's place.
    if (!counter || counter->refCount() != 1) return;
    if (counter->hasWeakBlock() && counter->weakBlock()->refs != 0) return;
    std::vector<core::Ref<TweenTimer>>& spares = spareCounters();
    if (spares.size() >= kMaxSpare) return;
    spares.push_back(std::move(counter));
}

CORE_DEFINE_CLASS(TweenTimer, "motion._Animator.TweenTimer", core::Object,
                  [](core::ClassInfo& c) { c.field("progress", &TweenTimer::progress); })

}  // namespace motion::_Animator

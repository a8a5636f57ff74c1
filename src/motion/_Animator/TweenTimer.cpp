#include "motion/_Animator/TweenTimer.h"

#include <algorithm>
#include <vector>

namespace motion::_Animator {

namespace {
// Made on first use and never destroyed, like the tween library's frame
// list: a counter may come back while the program ends.
std::vector<core::Ref<TweenTimer>>& spareCounters() {
    static auto* spares = [] {
        // Room for all it keeps: a counter given back allocates nothing.
        auto* made = new std::vector<core::Ref<TweenTimer>>();
        made->reserve(TweenTimer::kMaxSpare);
        return made;
    }();
    return *spares;
}
// The most the spares keep: kMaxSpare, or what was reserved.
size_t reservedCounters = 0;

// A new counter with the weak block that a tween takes of its target: a
// timer's end value, given back, may be the next timer's counter.
core::Ref<TweenTimer> madeReady(double progress) {
    core::Ref<TweenTimer> counter = core::make<TweenTimer>(progress);
    counter->weakBlock();
    return counter;
}
}  // namespace

core::Ref<TweenTimer> TweenTimer::make(double progress) {
    std::vector<core::Ref<TweenTimer>>& spares = spareCounters();
    if (spares.empty()) return madeReady(progress);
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
    if (spares.size() >= std::max(kMaxSpare, reservedCounters)) return;
    spares.push_back(std::move(counter));
}

void TweenTimer::reserve(size_t count) {
    reservedCounters = std::max(reservedCounters, count);
    std::vector<core::Ref<TweenTimer>>& spares = spareCounters();
    spares.reserve(count);
    while (spares.size() < count) spares.push_back(madeReady(0));
}

CORE_DEFINE_CLASS(TweenTimer, "motion._Animator.TweenTimer", core::Object,
                  [](core::ClassInfo& c) { c.field("progress", &TweenTimer::progress); })

}  // namespace motion::_Animator

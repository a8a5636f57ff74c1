#include "motion/_Animator/TweenTimer.h"

#include "core/Reservations.h"

namespace motion::_Animator {

core::Recycler<TweenTimer>& TweenTimer::recycler() {
    // Never destroyed, like the tween library's frame list: a counter may
    // come back while the program ends.
    static auto* spares = new core::Recycler<TweenTimer>(kMaxSpare);
    return *spares;
}

namespace {
// A new counter, ready for the weak handle that a tween takes of its
// target: a timer's end value, given back, may be the next timer's counter.
core::Ref<TweenTimer> madeReady(double progress) {
    core::Ref<TweenTimer> counter = core::make<TweenTimer>(progress);
    counter->readyForWeakHandles();
    return counter;
}
}  // namespace

core::Ref<TweenTimer> TweenTimer::make(double progress) {
    core::Ref<TweenTimer> counter = recycler().take();
    if (!counter) return madeReady(progress);
    counter->progress = progress;
    return counter;
}

void TweenTimer::giveBack(core::Ref<core::Object> object) {
    core::Ref<TweenTimer> counter = core::ref_cast<TweenTimer>(object);
    object = nullptr;
    // A weak handle left anywhere (a target library's entry, a caller's)
    // would see the next timer's counter in this one's place: the recycler
    // keeps only what nobody else holds.
    recycler().giveBack(std::move(counter));
}

void TweenTimer::reserve(size_t count) {
    recycler().reserve(count, [] { return madeReady(0); });
    core::Reservations::asked("tween library's timer counters", count, [] { return recycler().mostTaken(); });
}

CORE_DEFINE_CLASS(TweenTimer, "motion._Animator.TweenTimer", core::Object,
                  [](core::ClassInfo& c) { c.field("progress", &TweenTimer::progress); })

}  // namespace motion::_Animator

#include "motion/_Animator/TweenTimer.h"

namespace motion::_Animator {

CORE_DEFINE_CLASS(TweenTimer, "motion._Animator.TweenTimer", core::Object,
                  [](core::ClassInfo& c) { c.field("progress", &TweenTimer::progress); })

}  // namespace motion::_Animator

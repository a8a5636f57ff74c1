#include "orb/plugin/TweenManager.h"

#include "orb/util/OrbArrayUtil.h"

namespace orb::plugin {

TweenManager::TweenManager() { visible = false; }

void TweenManager::clear() { util::OrbArrayUtil::clearArray(_tweens); }

CORE_DEFINE_CLASS(TweenManager, "orb.plugin.TweenManager", OrbPlugin,
                  [](core::ClassInfo& c) { c.function("clear", &TweenManager::clear); })

}  // namespace orb::plugin

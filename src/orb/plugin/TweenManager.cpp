#include "orb/plugin/TweenManager.h"

namespace orb::plugin {

TweenManager::TweenManager() { visible = false; }

core::Ref<tweens::OrbTween> TweenManager::remove(const core::Ref<tweens::OrbTween>& tween) {
    if (!tween) return nullptr;
    core::Ref<tweens::OrbTween> removed = tween;
    removed->active = false;
    removed->destroy();
    for (size_t i = 0; i < _tweens.size(); ++i) {
        if (_tweens[i] != removed) continue;
        if (i + 1 < _tweens.size()) _tweens[i] = std::move(_tweens.back());
        _tweens.pop_back();
        break;
    }
    return removed;
}

void TweenManager::clear() {
    while (!_tweens.empty()) remove(_tweens.front());
}

void TweenManager::update() {
    _ended.clear();
    // The length is read afresh: an update may add tweens, which run now.
    for (size_t i = 0; i < _tweens.size(); ++i) {
        core::Ref<tweens::OrbTween> tween = _tweens[i];
        if (!tween->active) continue;
        tween->update();
        if (tween->finished) _ended.push_back(tween);
    }
    // Finishing may add, cancel or remove tweens in the list, never here.
    for (size_t i = 0; i < _ended.size(); ++i) {
        core::Ref<tweens::OrbTween> tween = std::move(_ended[i]);
        tween->finish();
    }
    _ended.clear();
}

CORE_DEFINE_CLASS(TweenManager, "orb.plugin.TweenManager", OrbPlugin, [](core::ClassInfo& c) {
    c.function("remove", &TweenManager::remove);
    c.function("clear", &TweenManager::clear);
})

}  // namespace orb::plugin

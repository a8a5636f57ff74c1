/*
 * Holds the managed paths and advances the active ones on each update.
 */
#include "orb/plugin/PathManager.h"

#include "orb/util/OrbArrayUtil.h"

namespace orb::plugin {

void PathManager::add(util::OrbPath* path) {
    // A null path is ignored, so update can use its entries without a test.
    if (path) _paths.push_back(core::Ref<util::OrbPath>(path));
}

void PathManager::remove(util::OrbPath* path) { util::OrbArrayUtil::fastSplice(_paths, path); }

void PathManager::clear() { util::OrbArrayUtil::clearArray(_paths); }

void PathManager::destroy() {
    clear();
    OrbPlugin::destroy();
}

void PathManager::update() {
    // Works by index and rereads the size, since a path's update may add or remove paths; the
    // local reference keeps the path alive if it is removed meanwhile.
    for (size_t i = 0; i < _paths.size(); ++i) {
        core::Ref<util::OrbPath> path = _paths[i];
        if (path->active) path->update();
    }
}

CORE_DEFINE_CLASS(PathManager, "orb.plugin.PathManager", OrbPlugin, [](core::ClassInfo& c) {
    c.function("add", &PathManager::add);
    c.function("remove", &PathManager::remove);
    c.function("clear", &PathManager::clear);
})

}  // namespace orb::plugin

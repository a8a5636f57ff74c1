/*
 * Exercises the plugin front end: which plugins it lists, how it finds and removes them by type,
 * and which flags let a plugin take part in a pass. Building a front end also installs new path,
 * timer and tween managers in static fields, so the fixture saves the old ones and puts them back.
 * Probes count the calls made into them. The end of the file tests the path manager's removal and
 * the base plugin's empty hooks on their own.
 */
#include <gtest/gtest.h>

#include "orb/OrbG.h"
#include "orb/plugin/PathManager.h"
#include "orb/plugin/TimerManager.h"
#include "orb/plugin/TweenManager.h"
#include "orb/system/frontEnds/PluginFrontEnd.h"
#include "orb/tweens/OrbTween.h"
#include "orb/util/OrbPath.h"
#include "orb/util/OrbTimer.h"

namespace pluginfrontend_test {

using orb::plugin::OrbPlugin;
using orb::system::frontEnds::PluginFrontEnd;

// Counts the calls each pass makes into it.
class Probe : public OrbPlugin {
    CORE_CLASS(Probe)
public:
    void update() override { ++updates; }
    void draw() override { ++draws; }
    void onStateSwitch() override { ++switches; }
    // Packs both sizes into one number, so 640 by 360 becomes 640 * 10000 + 360 = 6400360. This
    // stays unambiguous for heights below 10000.
    void onResize(int32_t w, int32_t h) override { resized = w * 10000 + h; }
    int updates = 0, draws = 0, switches = 0, resized = 0;
};
// Same simple name as Probe, another package.
class OtherProbe : public OrbPlugin {
    CORE_CLASS(OtherProbe)
};

CORE_DEFINE_CLASS(Probe, "test.plugins.Probe", OrbPlugin)
CORE_DEFINE_CLASS(OtherProbe, "test.other.Probe", OrbPlugin)

// A front end of its own, with the managers put back afterwards.
class PluginFrontEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before the front end is built, since its constructor replaces these three
        // statics.
        saved = {orb::util::OrbPath::manager, orb::util::OrbTimer::manager, orb::tweens::OrbTween::manager};
        frontEnd = core::make<PluginFrontEnd>();
    }
    void TearDown() override {
        orb::util::OrbPath::manager = std::get<0>(saved);
        orb::util::OrbTimer::manager = std::get<1>(saved);
        orb::tweens::OrbTween::manager = std::get<2>(saved);
    }
    core::Ref<PluginFrontEnd> frontEnd;
    std::tuple<core::Ref<orb::plugin::PathManager>, core::Ref<orb::plugin::TimerManager>,
               core::Ref<orb::plugin::TweenManager>>
        saved;
};

TEST_F(PluginFrontEndTest, ConstructionInstallsTheThreeManagersInOrder) {
    ASSERT_EQ(frontEnd->list.size(), 3u);
    EXPECT_EQ(frontEnd->list[0], orb::util::OrbPath::manager);
    EXPECT_EQ(frontEnd->list[1], orb::util::OrbTimer::manager);
    EXPECT_EQ(frontEnd->list[2], orb::tweens::OrbTween::manager);
    // Of the three managers, the path manager alone starts visible, and invisible plugins are left
    // out of the draw pass.
    EXPECT_TRUE(frontEnd->list[0]->visible);
    EXPECT_FALSE(frontEnd->list[1]->visible);
    EXPECT_FALSE(frontEnd->list[2]->visible);
    // A lookup matches derived classes too, so asking for the base class gives the first plugin in
    // the list.
    EXPECT_EQ(frontEnd->get(OrbPlugin::staticClass()), frontEnd->list[0]);
    EXPECT_EQ(frontEnd->get(Probe::staticClass()), nullptr);
    // The registry built its own front end the same way.
    ASSERT_TRUE(orb::OrbG::plugins);
    EXPECT_EQ(orb::OrbG::plugins->list.size(), 3u);
}

TEST_F(PluginFrontEndTest, DuplicatesAreJudgedBySimpleClassName) {
    auto second = core::make<orb::plugin::TimerManager>();
    // The built-in timer manager already holds this name. The newcomer is returned but not listed,
    // and the static manager is not compared here.
    EXPECT_EQ(frontEnd->add(second), second);
    auto probe = core::make<Probe>();
    frontEnd->add(probe);
    frontEnd->add(core::make<OtherProbe>());
    frontEnd->add(core::Ref<Probe>());
    // Three managers plus the first probe: the other package's probe has the same simple name, and
    // the null reference is ignored.
    EXPECT_EQ(frontEnd->list.size(), 4u);
    EXPECT_EQ(frontEnd->list[3], probe);
}

TEST_F(PluginFrontEndTest, RemoveAndRemoveType) {
    auto probe = core::make<Probe>();
    // Removing a plugin that was not listed changes nothing and still returns it.
    EXPECT_EQ(frontEnd->remove(probe), probe);
    EXPECT_EQ(frontEnd->list.size(), 3u);
    frontEnd->add(probe);
    frontEnd->remove(probe);
    EXPECT_EQ(frontEnd->list.size(), 3u);
    // Each listed plugin derives from the base class, so this empties the list; the second call
    // finds nothing and answers false.
    EXPECT_TRUE(frontEnd->removeType(OrbPlugin::staticClass()));
    EXPECT_TRUE(frontEnd->list.empty());
    EXPECT_FALSE(frontEnd->removeType(OrbPlugin::staticClass()));
}

TEST_F(PluginFrontEndTest, PassesFollowTheFlags) {
    // Takes the managers out so that the passes reach the probe alone.
    frontEnd->removeType(OrbPlugin::staticClass());
    auto normal = frontEnd->add(core::make<Probe>());
    // One flag is off per row. Without exists no pass reaches the plugin; active matters to
    // updates and visible to drawing, while state switches and resizes ignore both. In the second
    // row, for example, the update is skipped but draw and switch still count 1.
    struct Case {
        bool exists, active, visible;
        int updates, draws, switches;
    } cases[] = {{false, true, true, 0, 0, 0}, {true, false, true, 0, 1, 1}, {true, true, false, 1, 0, 1}};
    for (const auto& c : cases) {
        normal->exists = c.exists;
        normal->active = c.active;
        normal->visible = c.visible;
        // One probe serves all rows, so its counters have to start again from zero.
        normal->updates = normal->draws = normal->switches = normal->resized = 0;
        frontEnd->update();
        frontEnd->draw();
        frontEnd->onStateSwitch();
        frontEnd->onResize(640, 360);
        EXPECT_EQ(normal->updates, c.updates);
        EXPECT_EQ(normal->draws, c.draws);
        EXPECT_EQ(normal->switches, c.switches);
        EXPECT_EQ(normal->resized, c.exists ? 6400360 : 0);
    }
}

// A plugin that adds another during the update pass: the new one is updated
// in the same pass.
class Spawner : public OrbPlugin {
    CORE_CLASS(Spawner)
public:
    explicit Spawner(PluginFrontEnd* frontEnd = nullptr) : frontEnd(frontEnd) {}
    void update() override {
        // Adding here grows the list while the front end is walking through it, so that walk must
        // cope with a changing size. The check keeps later updates from adding again.
        if (!child) child = frontEnd->add(core::make<Probe>());
    }
    // A plain pointer, because the front end's list already holds this plugin and an owning
    // reference back would form a cycle.
    PluginFrontEnd* frontEnd;
    core::Ref<Probe> child;
};
CORE_DEFINE_CLASS(Spawner, "test.plugins.Spawner", OrbPlugin)

TEST_F(PluginFrontEndTest, PluginAddedDuringAPassIsVisitedInIt) {
    auto spawner = frontEnd->add(core::make<Spawner>(frontEnd.get()));
    frontEnd->update();
    ASSERT_TRUE(spawner->child);
    EXPECT_EQ(spawner->child->updates, 1);
}

TEST_F(PluginFrontEndTest, StateSwitchEmptiesTheManagers) {
    auto timer = core::make<orb::util::OrbTimer>(1.0);
    auto path = core::make<orb::util::OrbPath>();
    orb::util::OrbPath::manager->add(path.get());
    // Set by hand so that the last check can tell an untouched field from one that was reset: the
    // switch empties the manager's list but does not write to the path.
    path->_inManager = true;
    frontEnd->onStateSwitch();
    EXPECT_TRUE(orb::util::OrbTimer::manager->_timers.empty());
    EXPECT_TRUE(orb::util::OrbPath::manager->_paths.empty());
    EXPECT_TRUE(path->_inManager) << "paths keep their fields";
}

TEST(PathManager, RemoveMovesTheLastPathIn) {
    auto manager = core::make<orb::plugin::PathManager>();
    auto a = core::make<orb::util::OrbPath>();
    auto b = core::make<orb::util::OrbPath>();
    auto c = core::make<orb::util::OrbPath>();
    for (auto* p : {a.get(), b.get(), c.get()}) manager->add(p);
    // A path the manager does not hold is ignored, and the size stays 3.
    manager->remove(core::make<orb::util::OrbPath>().get());
    EXPECT_EQ(manager->_paths.size(), 3u);
    manager->remove(a.get());
    ASSERT_EQ(manager->_paths.size(), 2u);
    // The gap left by the first path is filled with the last one, so a, b, c becomes c, b. Removal
    // does not keep the order.
    EXPECT_EQ(manager->_paths[0], c);
    EXPECT_EQ(manager->_paths[1], b);
}

TEST(OrbPlugin, HooksLeaveAPluginAsItWas) {
    auto plugin = core::make<OrbPlugin>();
    plugin->onStateSwitch();
    plugin->onResize(1, 2);
    // The state switch and resize hooks of the base class leave the four flags at their initial
    // true.
    EXPECT_TRUE(plugin->exists && plugin->active && plugin->visible && plugin->alive);
}

}  // namespace pluginfrontend_test

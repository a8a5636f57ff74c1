/*
 * Checks which flags kill, revive and destroy change, and that writing a flag by name runs its
 * virtual setter. A subclass logs the setter calls before passing them on, so a test can compare
 * their order as one string.
 */
#include <gtest/gtest.h>

#include <string>

#include "orb/OrbBasic.h"

namespace orbbasic_test {

// Records the order in which the flag setters run.
class Tracing : public orb::OrbBasic {
    CORE_CLASS(Tracing)
public:
    bool set_exists(bool v) override {
        calls += "exists;";
        return OrbBasic::set_exists(v);
    }
    bool set_alive(bool v) override {
        calls += "alive;";
        return OrbBasic::set_alive(v);
    }
    std::string calls;
};
CORE_DEFINE_CLASS(Tracing, "test.basic.Tracing", orb::OrbBasic)

TEST(OrbBasic, KillReviveAndDestroyTouchOnlyTheirFlags) {
    auto o = core::make<Tracing>();
    EXPECT_EQ(o->ID, -1);
    // Set to false beforehand because active is true by default, and a revive that wrongly
    // restored it would otherwise go unnoticed.
    o->active = false;
    o->kill();
    EXPECT_EQ(o->calls, "alive;exists;");
    EXPECT_FALSE(o->alive);
    EXPECT_FALSE(o->exists);
    o->revive();
    EXPECT_TRUE(o->alive && o->exists);
    EXPECT_FALSE(o->active) << "kill and revive leave active alone";
    // Kill and revive have filled the log, so it is emptied to show destroy's calls alone.
    o->calls.clear();
    o->destroy();
    EXPECT_EQ(o->calls, "exists;");
    EXPECT_TRUE(o->alive);
}

TEST(OrbBasic, FlagsByNameGoThroughTheSetters) {
    auto o = core::make<Tracing>();
    core::setProperty(*o, "exists", false);
    EXPECT_EQ(o->calls, "exists;");
    EXPECT_FALSE(core::getProperty(*o, "exists").asBool());
    EXPECT_EQ(o->toString(), "(active: true | visible: true | alive: true | exists: false)");
    EXPECT_THROW(core::setProperty(*o, "collisionType", 2), core::Error) << "only readable from outside";
}

}  // namespace orbbasic_test

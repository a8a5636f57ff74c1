// The engine's tuning values: their start values, and access by name.

#include <gtest/gtest.h>

#include <string>

#include "core/ClassInfo.h"
#include "core/Value.h"
#include "rigid/Config.h"
#include "support/ErrorExpectations.h"

namespace config_test {

using rigid::Config;

// One row of the table. The value is a double for integer statics too, so isInt records the type
// separately: 100 and 17 are whole numbers here but belong to floating-point statics.
struct Expected {
    const char* name;
    double value;
    bool isInt;
};

// Every static, in declaration order, with its start value.
const Expected kStartValues[] = {
    {"epsilon", 1e-8, false},
    {"fluidAngularDragFriction", 2.5, false},
    {"fluidAngularDrag", 100, false},
    {"fluidVacuumDrag", 0.5, false},
    {"fluidLinearDrag", 0.5, false},
    {"collisionSlop", 0.2, false},
    {"collisionSlopCCD", 0.5, false},
    {"distanceThresholdCCD", 0.05, false},
    {"staticCCDLinearThreshold", 0.05, false},
    {"staticCCDAngularThreshold", 0.005, false},
    {"bulletCCDLinearThreshold", 0.125, false},
    {"bulletCCDAngularThreshold", 0.0125, false},
    {"dynamicSweepLinearThreshold", 17, false},
    {"dynamicSweepAngularThreshold", 0.6, false},
    {"angularCCDSlipScale", 0.75, false},
    {"arbiterExpirationDelay", 6, true},
    {"staticFrictionThreshold", 2, false},
    {"elasticThreshold", 20, false},
    {"sleepDelay", 60, true},
    {"linearSleepThreshold", 0.2, false},
    {"angularSleepThreshold", 0.4, false},
    {"contactBiasCoef", 0.3, false},
    {"contactStaticBiasCoef", 0.6, false},
    {"contactContinuousBiasCoef", 0.4, false},
    {"contactContinuousStaticBiasCoef", 0.5, false},
    {"constraintLinearSlop", 0.1, false},
    {"constraintAngularSlop", 0.001, false},
    {"illConditionedThreshold", 2e8, false},
};

// Each test writes statics; the fixture puts every start value back.
class ConfigTest : public ::testing::Test {
protected:
    // Runs after each test, even one that an ASSERT ended early, because statics outlive the
    // fixture and would carry over into the next test. setStatic converts to the static's type, so
    // 60.0 goes back into sleepDelay as the integer 60.
    ~ConfigTest() override {
        for (const Expected& e : kStartValues) Config::setStatic(e.name, core::Value(e.value));
    }
};

TEST_F(ConfigTest, EveryStaticHoldsItsStartValueWithItsType) {
    for (const Expected& e : kStartValues) {
        SCOPED_TRACE(e.name);
        core::Value v = Config::getStatic(e.name);
        // The type needs its own checks, since asFloat gives the same number for an integer 6 and
        // a floating-point 6.0.
        EXPECT_EQ(v.isInt(), e.isInt);
        EXPECT_EQ(v.isFloat(), !e.isInt);
        EXPECT_EQ(v.asFloat(), e.value);  // the double nearest the decimal, exactly
    }
    // The statics themselves, as code reads them.
    EXPECT_EQ(Config::epsilon, 1e-8);
    EXPECT_EQ(Config::sleepDelay, 60);
    EXPECT_EQ(Config::arbiterExpirationDelay, 6);
    EXPECT_EQ(Config::illConditionedThreshold, 200000000.0);
}

// The static's type decides what is stored, not the type of the value written: 90.75 loses its
// fraction and becomes 90, the integer 1 becomes 1.0, and the text "12.5" is read as a number.
TEST_F(ConfigTest, WritingByNameConvertsToTheStaticsType) {
    Config::setStatic("sleepDelay", core::Value(90.75));
    EXPECT_EQ(Config::sleepDelay, 90);
    Config::setStatic("collisionSlop", core::Value(1));
    EXPECT_EQ(Config::collisionSlop, 1.0);
    // Writing an integer must not change the type that later reads report.
    EXPECT_TRUE(Config::getStatic("collisionSlop").isFloat());
    Config::setStatic("elasticThreshold", core::Value("12.5"));
    EXPECT_EQ(Config::elasticThreshold, 12.5);
    // Null stores 0 in both kinds.
    Config::setStatic("arbiterExpirationDelay", core::Value());
    Config::setStatic("epsilon", core::Value());
    EXPECT_EQ(Config::arbiterExpirationDelay, 0);
    EXPECT_EQ(Config::epsilon, 0.0);
}

TEST_F(ConfigTest, ADirectWriteIsSeenByName) {
    Config::linearSleepThreshold = 0.75;
    EXPECT_EQ(Config::getStatic("linearSleepThreshold").asFloat(), 0.75);
}

// An unknown name is harmless to read, giving null, but writing to it raises an error that must
// mention both the name and the class. Matching is case-sensitive, so "Epsilon" does not find
// epsilon.
TEST_F(ConfigTest, UnknownNamesReadNullAndRefuseWrites) {
    EXPECT_TRUE(Config::getStatic("gravity").isNull());
    EXPECT_TRUE(Config::getStatic("").isNull());
    EXPECT_TRUE(Config::getStatic("Epsilon").isNull());
    testsupport::expectErrorWith([] { Config::setStatic("gravity", core::Value(1)); }, {"gravity", "rigid.Config"});
}

// The tuning values belong to the class, so an instance created through the registry must not
// offer them as properties.
TEST_F(ConfigTest, TheClassIsRegisteredAndItsInstancesHaveNoFields) {
    const core::ClassInfo* info = core::ClassInfo::find("rigid.Config");
    ASSERT_NE(info, nullptr);
    core::Ref<core::Object> made = info->create();
    EXPECT_TRUE(info->isInstance(made.get()));
    EXPECT_FALSE(core::hasProperty(*made, "epsilon"));
}

}  // namespace config_test

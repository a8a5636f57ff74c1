/*
 * Registers three small classes under dotted names, then finds, creates, reads, writes and calls
 * them through those names. CORE_CLASS inside a class pairs with CORE_DEFINE_CLASS below it, whose
 * lambda lists the members that can be reached by string. Lookup climbs from a class to its
 * parent, and a name found nowhere raises core::Error, while a Record answers null for a field it
 * lacks. The last test covers core::guarded, which turns an error into a trace line.
 */
#include <gtest/gtest.h>

#include "core/ClassInfo.h"
#include "core/Record.h"
#include "core/Trace.h"
#include "support/TraceCapture.h"

namespace reflect_test {

class Base : public core::Object {
    CORE_CLASS(Base)
public:
    int32_t hits = 0;
    double speed = 1.5;
    std::string label;

    double get_scale() const { return _scale; }
    // Doubling makes a write that bypassed the setter visible: 5 has to read back as 10.
    double set_scale(double s) { return _scale = s * 2; }  // a setter with a rule
    void hit(int32_t n) { hits += n; }
    int32_t sum(int32_t a, int32_t b) const { return a + b; }

private:
    // Not registered itself; by name it is reached through "scale".
    double _scale = 1;
};

// Has one field of its own, so the tests can tell its own members from those inherited from Base.
class Derived : public Base {
    CORE_CLASS(Derived)
public:
    bool flag = false;
};

// Without a default constructor there is nothing to build it from by name, so canCreate() is false
// and create() raises.
class NeedsArgs : public core::Object {
    CORE_CLASS(NeedsArgs)
public:
    explicit NeedsArgs(int) {}
};

// The parent named here is what parent() answers and what instance tests and member lookup follow.
// The strings are the names the tests use.
CORE_DEFINE_CLASS(Base, "test.reflect.Base", core::Object, [](core::ClassInfo& c) {
    c.field("hits", &Base::hits);
    c.field("speed", &Base::speed);
    c.field("label", &Base::label);
    c.accessor("scale", &Base::get_scale, &Base::set_scale);
    c.function("hit", &Base::hit);
    c.function("sum", &Base::sum);
})
CORE_DEFINE_CLASS(Derived, "test.reflect.Derived", Base, [](core::ClassInfo& c) { c.field("flag", &Derived::flag); })
CORE_DEFINE_CLASS(NeedsArgs, "test.reflect.NeedsArgs", core::Object)

}  // namespace reflect_test

namespace class_info_test {

using reflect_test::Base;
using reflect_test::Derived;

TEST(ClassInfo, RegistryFindsClassesByDottedName) {
    const core::ClassInfo* c = core::ClassInfo::find("test.reflect.Derived");
    ASSERT_NE(c, nullptr);
    // The addresses are compared: the registry hands out the very object staticClass() answers,
    // not a copy.
    EXPECT_EQ(c, &Derived::staticClass());
    EXPECT_EQ(c->parent(), &Base::staticClass());
    EXPECT_EQ(core::ClassInfo::find("no.such.Class"), nullptr);
}

TEST(ClassInfo, InstanceTestFollowsInheritance) {
    auto d = core::make<Derived>();
    auto b = core::make<Base>();
    EXPECT_TRUE(Base::staticClass().isInstance(d.get()));
    EXPECT_FALSE(Derived::staticClass().isInstance(b.get()));
    EXPECT_FALSE(Base::staticClass().isInstance(nullptr));
    EXPECT_TRUE(core::Object::staticClass().isInstance(b.get()));
}

TEST(ClassInfo, CreateUsesTheFactoryOrRaises) {
    auto made = Derived::staticClass().create();
    // Asks the made object itself for its class, which shows that the factory built a Derived and
    // not just a Base.
    EXPECT_EQ(&made->classInfo(), &Derived::staticClass());
    EXPECT_FALSE(reflect_test::NeedsArgs::staticClass().canCreate());
    EXPECT_THROW(reflect_test::NeedsArgs::staticClass().create(), core::Error);
}

TEST(ClassInfo, PropertiesByNameGoThroughAccessorsAndParents) {
    auto d = core::make<Derived>();
    core::setProperty(*d, "hits", 4);
    // An integer given to a double field is converted, not refused.
    core::setProperty(*d, "speed", 3);
    core::setProperty(*d, "label", "knight");
    core::setProperty(*d, "scale", 5.0);
    // The one name here found on Derived; the four before it come from Base.
    core::setProperty(*d, "flag", true);
    EXPECT_EQ(d->hits, 4);
    EXPECT_DOUBLE_EQ(d->speed, 3.0);
    EXPECT_EQ(d->label, "knight");
    EXPECT_DOUBLE_EQ(d->get_scale(), 10.0);  // through the setter's rule
    EXPECT_TRUE(d->flag);
    EXPECT_DOUBLE_EQ(core::getProperty(*d, "scale").asFloat(), 10.0);
    EXPECT_THROW(core::setProperty(*d, "nope", 1), core::Error);
    EXPECT_THROW(core::getProperty(*d, "nope"), core::Error);
}

TEST(ClassInfo, MethodsByNameTakeMissingArgumentsAsNull) {
    auto b = core::make<Base>();
    const core::Value args[] = {3};
    core::callMethod(*b, "hit", args);
    core::callMethod(*b, "hit");  // missing argument reads as 0
    // 3 from the first call plus 0 from the second.
    EXPECT_EQ(b->hits, 3);
    const core::Value two[] = {2, 5};
    EXPECT_EQ(core::callMethod(*b, "sum", two).asInt(), 7);
    EXPECT_THROW(core::callMethod(*b, "fly"), core::Error);
}

TEST(ClassInfo, RecordsAnswerTheirOwnFieldsAndFunctions) {
    auto r = core::make<core::Record>();
    core::setProperty(*r, "x", 1);
    EXPECT_EQ(core::getProperty(*r, "x").asInt(), 1);
    // Unlike the unknown name on a class above, this does not raise.
    EXPECT_TRUE(core::getProperty(*r, "y").isNull());
    int called = 0;
    r->set("onComplete", core::make<core::Function>([&](std::span<const core::Value>) {
               ++called;
               return core::Value();
           }));
    core::callMethod(*r, "onComplete");
    EXPECT_EQ(called, 1);
    // The function refers to the local `called`, which is destroyed before r because it was
    // declared later, so the function is taken out of the record first.
    r->remove("onComplete");
}

TEST(Trace, GuardedTurnsEscapingErrorsIntoOneTraceLine) {
    // Has to exist before the guarded call, so that the line it writes is captured.
    testsupport::TraceCapture capture;
    // The label given here and the error's own message are joined into the trace line, and the
    // result tells the caller whether the body ran through.
    bool ok = core::guarded("enterFrame", [] { throw core::Error("boom"); });
    EXPECT_FALSE(ok);
    ASSERT_EQ(capture.lines.size(), 1u);
    EXPECT_EQ(capture.lines[0], "error in enterFrame: boom");
    EXPECT_TRUE(core::guarded("x", [] {}));
}

}  // namespace class_info_test

/*
 * Holds what the actuators have in common: the target, the properties and the options and handlers
 * that callers set by chaining. The setters mostly just store their value; onComplete can also
 * finish the actuator on the spot. Completion runs the update handler, then the completion
 * handler, and last takes the actuator out of its target's library through Animator::unload. For
 * reuse, resetTo puts an actuator back to its defaults, and handler argument lists circulate
 * through a shared recycler.
 */
#include "motion/actuators/GenericActuator.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <span>
#include <vector>

#include "core/Error.h"
#include "core/MemberAccess.h"
#include "core/Recycler.h"
#include "core/Reservations.h"
#include "motion/Animator.h"

namespace motion::actuators {

namespace {
constexpr size_t kMaxSpareArgumentLists = 64;
// Handlers take this many arguments at most without a list of their own for
// the call.
constexpr size_t kInlineArguments = 4;
}  // namespace

core::Recycler<core::Array>& GenericActuator::spareArgumentLists() {
    // Never destroyed, like the frame list. What the arguments held goes as
    // a list comes back, as it would with the list.
    static auto* spares =
        new core::Recycler<core::Array>(kMaxSpareArgumentLists, [](core::Array& list) { list.items.clear(); });
    return *spares;
}

// A list that was given back comes out empty but with its old capacity, because clearing a vector
// keeps its storage; filling it again up to that size allocates nothing.
core::Ref<core::Array> GenericActuator::argumentList() {
    core::Ref<core::Array> list = spareArgumentLists().take();
    return list ? list : core::make<core::Array>();
}

// Two steps are needed: the lists already waiting are widened first, then the missing ones are
// made with the same capacity. Without the first step, older spares could still allocate when
// filled.
void GenericActuator::reserveArgumentLists(size_t lists, size_t arguments) {
    core::Recycler<core::Array>& spares = spareArgumentLists();
    spares.forEach([arguments](core::Array& list) { list.items.reserve(arguments); });
    core::Reservations::asked("tween library's handler argument lists", lists,
                              [] { return spareArgumentLists().mostTaken(); });
    spares.reserve(lists, [arguments] {
        auto list = core::make<core::Array>();
        list->items.reserve(arguments);
        return list;
    });
}

// The references are moved, not copied, so that this actuator does not itself count as another
// holder of its lists.
void GenericActuator::giveBackArgumentLists() {
    // One that someone else holds is theirs.
    for (core::Ref<core::Array>* list : {&_onCompleteParams, &_onRepeatParams, &_onUpdateParams})
        spareArgumentLists().giveBack(std::move(*list));
}

// The easing reference is taken at this moment: replacing Animator::defaultEase later affects new
// and reset actuators, not this one.
GenericActuator::GenericActuator(const core::Ref<core::Object>& target, double duration,
                                 const core::Ref<core::Object>& properties)
    : duration(duration), properties(properties), target(target.get()), _ease(Animator::defaultEase) {}

// Must cover whatever the constructor and the setters can change; an option missed here would leak
// from the previous tween into the next. The argument lists are merely dropped, so
// giveBackArgumentLists has to run earlier if they are to be reused.
void GenericActuator::resetTo(const core::Ref<core::Object>& newTarget, double newDuration,
                              const core::Ref<core::Object>& newProperties) {
    duration = newDuration;
    id.clear();
    properties = newProperties;
    target = TweenTarget(newTarget.get());
    _autoVisible = true;
    _delay = 0;
    _ease = Animator::defaultEase;
    _onComplete = nullptr;
    _onCompleteParams = nullptr;
    _onRepeat = nullptr;
    _onRepeatParams = nullptr;
    _onUpdate = nullptr;
    _onUpdateParams = nullptr;
    _reflect = false;
    _repeat = 0;
    _reverse = false;
    _smartRotation = false;
    _snapping = false;
    special = false;
}

void GenericActuator::apply() {
    core::Object* object = target.get();
    // The target may be gone by now; there is then nothing to write.
    if (!object) return;
    for (const std::string& name : core::member::fieldNames(properties.get())) {
        core::member::write(object, name, core::member::read(properties.get(), name));
    }
}

// Returns this actuator, as the other setters do, so that calls can be chained.
core::Ref<IGenericActuator> GenericActuator::autoVisible(bool value) {
    _autoVisible = value;
    return core::Ref<IGenericActuator>(this);
}

core::Value GenericActuator::callHandler(const core::Ref<core::Function>& handler,
                                         const core::Ref<core::Array>& parameters) {
    // The handler usually arrives as a reference to a member such as _onComplete, which the
    // handler itself may replace while it runs. This extra reference keeps the function alive
    // until the call returns.
    core::Ref<core::Function> running = handler;
    if (!running) return core::Value();
    if (!parameters || parameters->items.empty()) return running->call();
    // A copy, so a handler that changes its own parameter list does not pull
    // the arguments from under the call; a few fit on the stack.
    const std::vector<core::Value>& items = parameters->items;
    // With three parameters, three of the four slots are filled and the span's length of 3 hides
    // the empty one. Five parameters take the vector below instead.
    if (items.size() <= kInlineArguments) {
        std::array<core::Value, kInlineArguments> arguments;
        std::copy(items.begin(), items.end(), arguments.begin());
        return running->call(std::span<const core::Value>(arguments.data(), items.size()));
    }
    std::vector<core::Value> arguments = items;
    return running->call(arguments);
}

core::Value GenericActuator::callMethod(const core::Ref<core::Function>& method,
                                        const core::Ref<core::Array>& parameters) {
    return callHandler(method, parameters);
}

void GenericActuator::change() {
    if (_onUpdate) callHandler(_onUpdate, _onUpdateParams);
}

// The order matters to handlers: the update handler sees the final state before the completion
// handler runs, and the actuator is unloaded only after both. With sendEvent false it is unloaded
// without calling either.
void GenericActuator::complete(bool sendEvent) {
    // Unloading can release the library's reference, which may be the last one; this one keeps the
    // actuator alive to the end of the method.
    core::Ref<GenericActuator> self(this);
    if (sendEvent) {
        change();
        if (_onComplete) callHandler(_onComplete, _onCompleteParams);
    }
    Animator::unload(self);
}

core::Ref<IGenericActuator> GenericActuator::delay(double seconds) {
    _delay = seconds;
    return core::Ref<IGenericActuator>(this);
}

core::Ref<IGenericActuator> GenericActuator::ease(core::Ref<easing::IEasing> easing) {
    // Every update asks the easing: a null one would fail at each frame.
    if (!easing) throw core::Error("ease: give an easing (motion::easing::Linear::get_easeNone() and alike), not null");
    _ease = std::move(easing);
    return core::Ref<IGenericActuator>(this);
}

core::Ref<IGenericActuator> GenericActuator::onComplete(core::Ref<core::Function> handler,
                                                        core::Ref<core::Array> parameters) {
    // Taken before complete, which may release the last other reference; the returned handle must
    // still be valid then.
    core::Ref<IGenericActuator> self(this);
    _onComplete = std::move(handler);
    _onCompleteParams = std::move(parameters);
    // With a duration of 0 there is no later frame to wait for, so setting the handler completes
    // the actuator at once. Options chained after onComplete then come after completion, so set
    // them before it.
    if (duration == 0) complete();
    return self;
}

core::Ref<IGenericActuator> GenericActuator::onRepeat(core::Ref<core::Function> handler,
                                                      core::Ref<core::Array> parameters) {
    _onRepeat = std::move(handler);
    _onRepeatParams = std::move(parameters);
    return core::Ref<IGenericActuator>(this);
}

core::Ref<IGenericActuator> GenericActuator::onUpdate(core::Ref<core::Function> handler,
                                                      core::Ref<core::Array> parameters) {
    _onUpdate = std::move(handler);
    _onUpdateParams = std::move(parameters);
    return core::Ref<IGenericActuator>(this);
}

core::Ref<IGenericActuator> GenericActuator::reflect(bool value) {
    _reflect = value;
    // Marks the actuator as using one of the options reflect, reverse, smartRotation or snapping.
    // The flag is set even by reflect(false), and resetTo clears it.
    special = true;
    return core::Ref<IGenericActuator>(this);
}

core::Ref<IGenericActuator> GenericActuator::repeat(int32_t times) {
    _repeat = times;
    return core::Ref<IGenericActuator>(this);
}

core::Ref<IGenericActuator> GenericActuator::reverse(bool value) {
    _reverse = value;
    special = true;
    return core::Ref<IGenericActuator>(this);
}

core::Ref<IGenericActuator> GenericActuator::smartRotation(bool value) {
    _smartRotation = value;
    special = true;
    return core::Ref<IGenericActuator>(this);
}

core::Ref<IGenericActuator> GenericActuator::snapping(bool value) {
    _snapping = value;
    special = true;
    return core::Ref<IGenericActuator>(this);
}

CORE_DEFINE_CLASS(IGenericActuator, "motion.actuators.IGenericActuator", core::Object)

CORE_DEFINE_CLASS(GenericActuator, "motion.actuators.GenericActuator", IGenericActuator, [](core::ClassInfo& c) {
    c.field("duration", &GenericActuator::duration);
    c.field("id", &GenericActuator::id);
    c.field("properties", &GenericActuator::properties);
    // target is a TweenTarget, not a plain reference, so a getter unwraps it to the object it
    // currently gives.
    c.property("target", [](core::Object& o) { return core::Value(static_cast<GenericActuator&>(o).target.get()); });
    c.field("_autoVisible", &GenericActuator::_autoVisible);
    c.field("_delay", &GenericActuator::_delay);
    c.field("_ease", &GenericActuator::_ease);
    c.field("_onComplete", &GenericActuator::_onComplete);
    c.field("_onCompleteParams", &GenericActuator::_onCompleteParams);
    c.field("_onRepeat", &GenericActuator::_onRepeat);
    c.field("_onRepeatParams", &GenericActuator::_onRepeatParams);
    c.field("_onUpdate", &GenericActuator::_onUpdate);
    c.field("_onUpdateParams", &GenericActuator::_onUpdateParams);
    c.field("_reflect", &GenericActuator::_reflect);
    c.field("_repeat", &GenericActuator::_repeat);
    c.field("_reverse", &GenericActuator::_reverse);
    c.field("_smartRotation", &GenericActuator::_smartRotation);
    c.field("_snapping", &GenericActuator::_snapping);
    c.field("special", &GenericActuator::special);
    // A pointer to a virtual method still dispatches to the override: calling apply by name on a
    // FilterActuator runs that class's version.
    c.function("apply", &GenericActuator::apply);
    c.function("change", &GenericActuator::change);
    c.function("complete", &GenericActuator::complete);
    c.function("move", &GenericActuator::move);
    c.function("pause", &GenericActuator::pause);
    c.function("resume", &GenericActuator::resume);
})

}  // namespace motion::actuators

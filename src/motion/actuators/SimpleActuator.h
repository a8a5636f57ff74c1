#pragma once
// The timed actuator of the tween library and its default kind. It owns the
// library's clock and frame loop: the class-wide frame list of running
// actuators, advanced once per platform frame by stage_onEnterFrame, which
// subscribes to the stage's "enterFrame" when the first actuator is made
// (after the engine's own frame handler, so the engine's next update and draw
// see what it writes).
//
// Times are seconds of the platform clock (platform::system::getTimer() /
// 1000): the engine's time scale and pause do not apply; the game stops
// tweens through Animator::pauseAll and resumeAll.
//
// Start values are read on the first update after any delay; every pass runs
// between those and the end values, eased by the actuator's easing, with the
// options of GenericActuator (delay, repetition, reflection, reversal, smart
// rotation, snapping, handlers, automatic showing and hiding of a platform
// display object whose alpha is tweened).
//
// An actuator whose target has died (see TweenTarget) is dropped by the next
// frame pass without writing and without calling a handler. One whose update
// raises (a member its target lacks, a handler that throws) is stopped and
// the error passes on to the frame event's caller, once.
//
// Recycling: a finished actuator of this class that the frame pass drops
// while nothing else holds it (no handle, no weak handle alive) lets go of
// its target, properties and handlers and waits in the class's recycler
// (one for the whole tween library, which is class-wide); the default kind
// (make) starts the next tween on it, reset to a new actuator's state, its
// property records and lists reused. A game that tweens at every kill then
// allocates no actuator for it. What many tweens at once take is made
// beforehand (Animator::reserve).

#include <cstdint>
#include <vector>

#include "core/ClassInfo.h"
#include "core/Recycler.h"
#include "motion/actuators/GenericActuator.h"
#include "motion/actuators/PropertyDetails.h"

namespace platform::events {
class Event;
}

namespace motion::actuators {

class SimpleActuator : public GenericActuator {
    CORE_CLASS(SimpleActuator)
public:
    SimpleActuator(const core::Ref<core::Object>& target, double duration, const core::Ref<core::Object>& properties);

    // A recycled actuator reset for these arguments, else a new one.
    static core::Ref<SimpleActuator> make(const core::Ref<core::Object>& target, double duration,
                                          const core::Ref<core::Object>& properties);
    // How many finished actuators the recycler keeps at most, unless more
    // were reserved.
    static constexpr size_t kMaxRecycled = 64;
    // Fills the recycler up to `count` actuators, each (those waiting too)
    // with spare records for `properties` properties, makes room for as many
    // more in the frame list, and lets the recycler keep that many from then
    // on: `count` tweens then start and run without allocating. See
    // Animator::reserve.
    static void reserve(size_t count, size_t properties);

    // Clock time, in seconds, at which the current pass begins.
    double timeOffset = 0;
    // Cleared when the actuator completes or is stopped; the frame driver
    // then drops it.
    bool active = true;
    bool cacheVisible = false;
    int32_t detailsLength = 0;
    bool initialized = false;
    bool paused = false;
    // Milliseconds of the platform clock when the pause began.
    double pauseTime = 0;
    std::vector<core::Ref<PropertyDetails>> propertyDetails;
    bool sendChange = false;
    bool setVisible = false;
    // The origin of the delay, in seconds; reset at each repetition.
    double startTime = 0;
    bool toggleVisible = false;

    // The frame list: every started actuator not yet dropped, in the order
    // they were started, and its length. Never destroyed, like the target
    // libraries.
    static std::vector<core::Ref<SimpleActuator>>& actuators;
    static int32_t actuatorsLength;
    // The frame driver is subscribed to the stage's frame event.
    static bool addedEvent;

    // The frame driver: advances every actuator that was in the frame list
    // when the pass began, in list order, and drops the inactive ones.
    static void stage_onEnterFrame(platform::events::Event* event = nullptr);

    core::Ref<IGenericActuator> autoVisible(bool value = true) override;
    core::Ref<IGenericActuator> delay(double duration) override;
    void move() override;
    core::Ref<IGenericActuator> onUpdate(core::Ref<core::Function> handler,
                                         core::Ref<core::Array> parameters = nullptr) override;
    void pause() override;
    void resume() override;
    void stop(const core::Ref<core::Object>& properties, bool complete, bool sendEvent) override;
    // Over, however it ends: at its last pass, stopped, or at once for a
    // tween of no time.
    void complete(bool sendEvent) override;

    // The plain field of a record, else the property by its getter; null for
    // a null object or a missing member.
    virtual core::Value getField(core::Object* target, const std::string& propertyName);
    // Reads the start values and builds the property records.
    virtual void initialize();
    // A plain store into a record, else through the property's setter.
    virtual void setField(core::Object* target, const std::string& propertyName, const core::Value& value);
    virtual void setProperty(const PropertyDetails& details, const core::Value& value);
    // Advances the actuator to the clock time, in seconds.
    virtual void update(double currentTime);

protected:
    // Gives the finished actuator, which `self` holds, to its class's
    // recycler. An actuator of a subclass, which has state of its own, goes
    // only to a recycler of its own class; without one it is let go.
    virtual void giveBackToRecycler(core::Ref<SimpleActuator> self);
    // What a finished actuator lets go of as it comes back: its target,
    // properties, handlers and their argument lists, and its property
    // records, kept as spares for its next tween.
    static void letGo(SimpleActuator& finished);
    // Back to the constructor's state for these arguments. A field added to
    // this class is reset here too.
    void restart(const core::Ref<core::Object>& target, double duration, const core::Ref<core::Object>& properties);
    // A property record for initialize: a spare one of the previous tween,
    // reset, or a new one.
    core::Ref<PropertyDetails> describeProperty(core::Object* object, const std::string& name, double start,
                                                double change, bool isField);
    // Room for this many property records and spare records to fill it.
    void reserveDetails(size_t properties);

    // The value of a property record at the eased progress, with smart
    // rotation and snapping when the actuator takes the special path.
    core::Value valueAt(const PropertyDetails& details, double easedProgress) const;
    // The end of a pass: completes the actuator when no pass is left
    // (answers true), otherwise runs the repeat handler and sets up the next
    // pass.
    bool endPass(double currentTime);

private:
    // Subscribes the frame driver to the current stage, once per stage.
    static void subscribe();
    // The finished actuators of this class waiting for their next tween.
    static core::Recycler<SimpleActuator>& recycler();
    // Takes a finished actuator into its class's recycler when it has one and
    // nothing else holds the actuator; otherwise it goes as it would.
    static void recycle(core::Ref<SimpleActuator> finished);

    // The property records of this actuator's previous tween, kept while it
    // waits in the recycler.
    std::vector<core::Ref<PropertyDetails>> _spareDetails;
};

// The default kind takes recycled actuators.
template <>
inline core::Ref<GenericActuator> makeActuator<SimpleActuator>(const core::Ref<core::Object>& target, double duration,
                                                               const core::Ref<core::Object>& properties) {
    return SimpleActuator::make(target, duration, properties);
}

}  // namespace motion::actuators

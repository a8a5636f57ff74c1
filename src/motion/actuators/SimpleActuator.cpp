#include "motion/actuators/SimpleActuator.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <typeinfo>

#include "core/MemberAccess.h"
#include "core/Number.h"
#include "core/Record.h"
#include "core/Reservations.h"
#include "motion/Animator.h"
#include "motion/_Animator/TweenTimer.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Stage.h"
#include "platform/events/Event.h"
#include "platform/system/Application.h"

namespace motion::actuators {

namespace {
// Made on first use, whatever the order of the static initialisers.
std::vector<core::Ref<SimpleActuator>>& frameList() {
    static auto* list = new std::vector<core::Ref<SimpleActuator>>();
    return *list;
}
}  // namespace

std::vector<core::Ref<SimpleActuator>>& SimpleActuator::actuators = frameList();
int32_t SimpleActuator::actuatorsLength = 0;
bool SimpleActuator::addedEvent = false;

namespace {

double clockSeconds() { return platform::system::getTimer() / 1000.0; }

bool isZero(const core::Value& value) { return value.isNumber() && value.asFloat() == 0; }

// Calls visit(name) for each property of the class and its bases, the
// bases' first, until it answers false (then answers false too).
template <class Visit>
bool eachPropertyName(const core::ClassInfo& info, Visit& visit) {
    if (info.parent() && !eachPropertyName(*info.parent(), visit)) return false;
    for (const auto& property : info.properties())
        if (!visit(property.name)) return false;
    return true;
}

// Calls visit(name) for each field name of the object, in order, until it
// answers false. A record's names are read in place (reading values from
// the record or the target does not change the record).
template <class Visit>
void eachFieldName(core::Object* object, Visit visit) {
    if (auto* record = dynamic_cast<core::Record*>(object)) {
        for (const auto& field : record->fields())
            if (!visit(field.first)) return;
        return;
    }
    if (!object || dynamic_cast<core::Array*>(object)) return;
    // A class instance: its registered properties, the base classes' first,
    // as core::member::fieldNames lists them, read in place.
    eachPropertyName(object->classInfo(), visit);
}

bool isRotation(const std::string& name) {
    return name == "rotation" || name == "rotationX" || name == "rotationY" || name == "rotationZ";
}

// The stage the frame driver listens to. A program has one stage for its
// whole run; a test that makes a new window gets the driver on its stage at
// the next actuator it makes.
core::WeakRef<platform::display::Stage>& subscribedStage() {
    static core::WeakRef<platform::display::Stage> stage;
    return stage;
}

}  // namespace

SimpleActuator::SimpleActuator(const core::Ref<core::Object>& target, double duration,
                               const core::Ref<core::Object>& properties)
    : GenericActuator(target, duration, properties), startTime(clockSeconds()) {
    subscribe();
}

core::Recycler<SimpleActuator>& SimpleActuator::recycler() {
    // Never destroyed, like the frame list: a tween may end while the
    // program does.
    static auto* finished = new core::Recycler<SimpleActuator>(kMaxRecycled, &SimpleActuator::letGo);
    return *finished;
}

core::Ref<SimpleActuator> SimpleActuator::make(const core::Ref<core::Object>& target, double duration,
                                               const core::Ref<core::Object>& properties) {
    core::Ref<SimpleActuator> actuator = recycler().take();
    if (!actuator) {
        // Made with the records that describe its properties, as a reserved
        // one has them: its first frame, which describes them, then makes
        // none (the first frame of a program's first tweens included).
        actuator = core::make<SimpleActuator>(target, duration, properties);
        size_t count = 0;
        eachFieldName(properties.get(), [&count](const std::string&) {
            ++count;
            return true;
        });
        actuator->reserveDetails(count);
        return actuator;
    }
    actuator->restart(target, duration, properties);
    return actuator;
}

void SimpleActuator::recycle(core::Ref<SimpleActuator> finished) {
    SimpleActuator& actuator = *finished;
    actuator.giveBackToRecycler(std::move(finished));
}

void SimpleActuator::giveBackToRecycler(core::Ref<SimpleActuator> self) {
    if (typeid(*this) == typeid(SimpleActuator)) recycler().giveBack(std::move(self));
}

void SimpleActuator::letGo(SimpleActuator& finished) {
    // What the tween held goes now, as it would with the actuator; a
    // timer's counters and the handlers' argument lists are kept for the
    // next ones when nothing else holds them.
    core::Ref<core::Object> counter(finished.target.get());
    core::Ref<core::Object> endValue = finished.properties;
    finished.giveBackArgumentLists();
    finished.resetTo(nullptr, 0, nullptr);
    for (core::Ref<PropertyDetails>& details : finished.propertyDetails) {
        // A record someone else still holds is left to them.
        if (!core::heldByNobodyElse(*details)) continue;
        details->target = nullptr;
        finished._spareDetails.push_back(std::move(details));
    }
    finished.propertyDetails.clear();
    // Once the property records have let go of it too; the counter last, so
    // the next timer's counter is this one's.
    _Animator::TweenTimer::giveBack(std::move(endValue));
    _Animator::TweenTimer::giveBack(std::move(counter));
}

void SimpleActuator::reserve(size_t count, size_t properties) {
    frameList().reserve(frameList().size() + count);
    // Those already waiting are topped up too, and those running (made
    // before, for the tweens they run): an actuator keeps only the records
    // its last tween had.
    recycler().forEach([&](SimpleActuator& waiting) { waiting.reserveDetails(properties); });
    for (const core::Ref<SimpleActuator>& running : frameList()) {
        if (!running) continue;
        SimpleActuator& actuator = *running;
        if (typeid(actuator) == typeid(SimpleActuator)) actuator.reserveDetails(properties);
    }
    core::Reservations::asked("tween library's tweens", count, [] { return recycler().mostTaken(); });
    recycler().reserve(count, [&] {
        core::Ref<SimpleActuator> ready = core::make<SimpleActuator>(nullptr, 0, nullptr);
        ready->reserveDetails(properties);
        return ready;
    });
    // A finished tween hands its counter and its handlers' argument lists
    // back to recyclers that come into being at their first hand-back: the
    // hand-back of nothing makes them here.
    _Animator::TweenTimer::giveBack(nullptr);
    spareArgumentLists();
}

void SimpleActuator::reserveDetails(size_t properties) {
    // The records a running tween describes its properties with come back
    // to the spare list when it finishes, and count as spares.
    const size_t inUse = propertyDetails.size();
    propertyDetails.reserve(properties);
    _spareDetails.reserve(std::max(properties, _spareDetails.size() + inUse));
    while (_spareDetails.size() + inUse < properties)
        _spareDetails.push_back(core::make<PropertyDetails>(nullptr, std::string(), 0, 0, true));
}

void SimpleActuator::restart(const core::Ref<core::Object>& newTarget, double newDuration,
                             const core::Ref<core::Object>& newProperties) {
    resetTo(newTarget, newDuration, newProperties);
    timeOffset = 0;
    active = true;
    cacheVisible = false;
    detailsLength = 0;
    initialized = false;
    paused = false;
    pauseTime = 0;
    propertyDetails.clear();
    sendChange = false;
    setVisible = false;
    startTime = clockSeconds();
    toggleVisible = false;
    subscribe();
}

void SimpleActuator::subscribe() {
    platform::display::Stage* stage = platform::system::Application::stage();
    if (addedEvent && subscribedStage().get() == stage) return;
    if (!stage) return;
    // Never removed: the driver runs for as long as the stage does.
    stage->addEventListener(platform::events::Event::ENTER_FRAME,
                            [](platform::events::Event& event) { stage_onEnterFrame(&event); });
    subscribedStage() = stage;
    addedEvent = true;
}

void SimpleActuator::stage_onEnterFrame(platform::events::Event*) {
    static bool running = false;
    std::vector<core::Ref<SimpleActuator>>& list = frameList();
    const size_t count = list.size();
    if (count == 0 || running) return;
    running = true;
    const double now = clockSeconds();

    // Kept actuators move down over the dropped ones as the pass goes, so
    // the list is compacted in one sweep; actuators started by a handler are
    // appended past `count` and first updated next frame. If a handler
    // throws, the closing step still closes the gap, keeping every actuator
    // the pass has not reached.
    size_t kept = 0;
    size_t next = 0;
    struct Close {
        std::vector<core::Ref<SimpleActuator>>& list;
        size_t& kept;
        size_t& next;
        bool& running;
        ~Close() {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(kept),
                       list.begin() + static_cast<std::ptrdiff_t>(next));
            actuatorsLength = static_cast<int32_t>(list.size());
            running = false;
        }
    } close{list, kept, next, running};

    while (next < count) {
        core::Ref<SimpleActuator> actuator = std::move(list[next]);
        ++next;
        if (actuator->active && actuator->target.lost()) {
            // Its target's owner let go of it: nothing is left to write to.
            actuator->active = false;
            Animator::unload(actuator);
        }
        if (!actuator->active) {
            recycle(std::move(actuator));
            continue;
        }
        list[kept++] = actuator;
        if (now > actuator->timeOffset) {
            try {
                actuator->update(now);
            } catch (...) {
                // The error reaches the frame event's caller once: an actuator
                // that failed (a member its target lacks, a handler that
                // throws) would fail the same way every frame.
                actuator->active = false;
                Animator::unload(actuator);
                throw;
            }
        }
    }
}

core::Ref<IGenericActuator> SimpleActuator::autoVisible(bool value) {
    _autoVisible = value;
    if (!value) {
        toggleVisible = false;
        if (setVisible) setField(target.get(), "visible", cacheVisible);
    }
    return core::Ref<IGenericActuator>(this);
}

core::Ref<IGenericActuator> SimpleActuator::delay(double duration) {
    _delay = duration;
    timeOffset = startTime + duration;
    return core::Ref<IGenericActuator>(this);
}

void SimpleActuator::move() {
    core::Object* object = target.get();
    toggleVisible = core::member::hasPlainField(properties.get(), "alpha") &&
                    dynamic_cast<platform::display::DisplayObject*>(object) != nullptr;
    if (toggleVisible && !isZero(core::member::read(properties.get(), "alpha"))) {
        const core::Value visible = getField(object, "visible");
        if (!(visible.isBool() && visible.asBool())) {
            setVisible = true;
            cacheVisible = visible.asBool();
            setField(object, "visible", true);
        }
    }
    timeOffset = startTime;
    frameList().push_back(core::Ref<SimpleActuator>(this));
    actuatorsLength = static_cast<int32_t>(frameList().size());
}

core::Ref<IGenericActuator> SimpleActuator::onUpdate(core::Ref<core::Function> handler,
                                                     core::Ref<core::Array> parameters) {
    GenericActuator::onUpdate(std::move(handler), std::move(parameters));
    sendChange = true;
    return core::Ref<IGenericActuator>(this);
}

void SimpleActuator::pause() {
    paused = true;
    pauseTime = platform::system::getTimer();
}

void SimpleActuator::resume() {
    if (!paused) return;
    paused = false;
    timeOffset += (platform::system::getTimer() - pauseTime) / 1000;
}

void SimpleActuator::stop(const core::Ref<core::Object>& names, bool completeFirst, bool sendEvent) {
    if (!active) return;
    core::Ref<SimpleActuator> self(this);
    if (names) {
        bool shared = false;
        eachFieldName(names.get(), [&](const std::string& name) {
            shared = core::member::hasPlainField(properties.get(), name);
            return !shared;
        });
        if (!shared) return;
    }
    active = false;
    if (completeFirst) apply();
    complete(sendEvent);
}

void SimpleActuator::complete(bool sendEvent) {
    // A tween of no time completes as its handler is attached, outside the
    // frame driver: whoever keeps it sees it over, and the driver drops it.
    active = false;
    GenericActuator::complete(sendEvent);
}

core::Value SimpleActuator::getField(core::Object* object, const std::string& propertyName) {
    return core::member::read(object, propertyName);
}

void SimpleActuator::setField(core::Object* object, const std::string& propertyName, const core::Value& value) {
    core::member::write(object, propertyName, value);
}

void SimpleActuator::setProperty(const PropertyDetails& details, const core::Value& value) { details.write(value); }

void SimpleActuator::initialize() {
    core::Object* object = target.get();
    eachFieldName(properties.get(), [&](const std::string& name) {
        const bool isField = core::member::hasPlainField(object, name);
        const double start = core::member::toNumber(core::member::read(object, name));
        const double end = core::member::toNumber(getField(properties.get(), name));
        propertyDetails.push_back(describeProperty(object, name, start, end - start, isField));
        return true;
    });
    detailsLength = static_cast<int32_t>(propertyDetails.size());
    initialized = true;
}

core::Ref<PropertyDetails> SimpleActuator::describeProperty(core::Object* object, const std::string& name, double start,
                                                            double change, bool isField) {
    if (_spareDetails.empty()) {
        // More properties than this actuator kept records for: the spare
        // list makes room for them too, so that giving them back when the
        // tween finishes allocates nothing.
        _spareDetails.reserve(propertyDetails.size() + 1);
        return core::make<PropertyDetails>(object, name, start, change, isField);
    }
    core::Ref<PropertyDetails> details = std::move(_spareDetails.back());
    _spareDetails.pop_back();
    details->reset(object, name, start, change, isField);
    return details;
}

core::Value SimpleActuator::valueAt(const PropertyDetails& details, double easedProgress) const {
    double value;
    if (_smartRotation && isRotation(details.propertyName)) {
        // The shorter way round: the turn is brought into -180 ... 180.
        double turn = std::fmod(details.change, 360);
        if (turn > 180) {
            turn -= 360;
        } else if (turn < -180) {
            turn += 360;
        }
        value = details.start + turn * easedProgress;
    } else {
        value = details.start + details.change * easedProgress;
    }
    if (_snapping) return core::Value(core::roundToInt(value));
    return core::Value(value);
}

void SimpleActuator::update(double currentTime) {
    if (paused) return;
    core::Ref<SimpleActuator> self(this);
    double progress = (currentTime - timeOffset) / duration;
    if (progress > 1) progress = 1;
    if (!initialized) initialize();
    if (!special) {
        const double eased = _ease->calculate(progress);
        for (int32_t i = 0; i < detailsLength; ++i) {
            const PropertyDetails& details = *propertyDetails[static_cast<size_t>(i)];
            setProperty(details, core::Value(details.start + details.change * eased));
        }
    } else {
        const double eased = _ease->calculate(_reverse ? 1 - progress : progress);
        for (int32_t i = 0; i < detailsLength; ++i) {
            const PropertyDetails& details = *propertyDetails[static_cast<size_t>(i)];
            setProperty(details, valueAt(details, eased));
        }
    }
    if (progress == 1 && endPass(currentTime)) return;
    if (sendChange) change();
}

bool SimpleActuator::endPass(double currentTime) {
    if (_repeat == 0) {
        active = false;
        if (toggleVisible && isZero(getField(target.get(), "alpha"))) setField(target.get(), "visible", false);
        complete(true);
        return true;
    }
    if (_onRepeat) callHandler(_onRepeat, _onRepeatParams);
    if (_reflect) _reverse = !_reverse;
    startTime = currentTime;
    timeOffset = currentTime + _delay;
    if (_repeat > 0) --_repeat;
    return false;
}

CORE_DEFINE_CLASS(SimpleActuator, "motion.actuators.SimpleActuator", GenericActuator, [](core::ClassInfo& c) {
    c.field("timeOffset", &SimpleActuator::timeOffset);
    c.field("active", &SimpleActuator::active);
    c.field("cacheVisible", &SimpleActuator::cacheVisible);
    c.field("detailsLength", &SimpleActuator::detailsLength);
    c.field("initialized", &SimpleActuator::initialized);
    c.field("paused", &SimpleActuator::paused);
    c.field("pauseTime", &SimpleActuator::pauseTime);
    c.field("sendChange", &SimpleActuator::sendChange);
    c.field("setVisible", &SimpleActuator::setVisible);
    c.field("startTime", &SimpleActuator::startTime);
    c.field("toggleVisible", &SimpleActuator::toggleVisible);
    c.function("initialize", &SimpleActuator::initialize);
    c.function("update", &SimpleActuator::update);
})

}  // namespace motion::actuators

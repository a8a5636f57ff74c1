#include "motion/Animator.h"

#include <algorithm>

#include "core/Recycler.h"
#include "core/Reservations.h"
#include "motion/_Animator/EffectsOptions.h"
#include "motion/_Animator/TransformOptions.h"
#include "motion/_Animator/TweenTimer.h"
#include "motion/actuators/MethodActuator.h"
#include "motion/actuators/MotionPathActuator.h"
#include "motion/actuators/SimpleActuator.h"
#include "motion/easing/Expo.h"

namespace motion {

using actuators::GenericActuator;
using actuators::IGenericActuator;

Animator::ActuatorKind Animator::defaultActuator = actuators::actuatorKind<actuators::SimpleActuator>;
core::Ref<easing::IEasing> Animator::defaultEase = easing::Expo::get_easeOut();
namespace {
// Made on first use, so code that runs while the program starts (or ends)
// finds it whatever the order of the static initialisers.
std::unordered_map<const void*, Animator::LibraryEntry>& libraryMap() {
    static auto* map = new std::unordered_map<const void*, Animator::LibraryEntry>();
    return *map;
}

using LibraryNode = std::unordered_map<const void*, Animator::LibraryEntry>::node_type;

constexpr size_t kMaxSpareLibraries = 64;

// Libraries whose last actuator finished, for the next target that needs
// one, so that a target tweened again and again (a line that flashes at
// every kill) allocates no library. A pass that went over a library when it
// emptied may hold it still: it waits until the pass is over.
core::Recycler<TargetLibrary>& spareLibraries() {
    static auto* spares = new core::Recycler<TargetLibrary>(kMaxSpareLibraries,
                                                            [](TargetLibrary& library) { library.actuators.clear(); });
    return *spares;
}

// The map's entries of retired libraries, taken out of the map without
// their library or target, so that entering a library allocates no entry
// either. Each is owned by this list alone, so none waits for a holder;
// the list keeps as many as the libraries' recycler does.
std::vector<LibraryNode>& spareEntries() {
    static auto* spares = new std::vector<LibraryNode>();
    return *spares;
}

void retireLibrary(std::unordered_map<const void*, Animator::LibraryEntry>::iterator entry) {
    LibraryNode node = libraryMap().extract(entry);
    spareLibraries().giveBackOnceFree(std::move(node.mapped().library));
    std::vector<LibraryNode>& entries = spareEntries();
    if (entries.size() >= spareLibraries().cap()) return;
    node.mapped().target = nullptr;
    entries.push_back(std::move(node));
}

// Spare libraries up to `count`, each with room for one actuator, and as
// many spare entries and room in the map for as many more.
void reserveLibraries(size_t count) {
    core::Reservations::asked("tween library's target libraries", count, [] { return spareLibraries().mostTaken(); });
    spareLibraries().reserve(count, [] {
        auto library = core::make<TargetLibrary>();
        library->actuators.reserve(1);
        return library;
    });
    std::vector<LibraryNode>& entries = spareEntries();
    entries.reserve(spareLibraries().cap());
    libraryMap().reserve(libraryMap().size() + count);
    while (entries.size() < count) {
        // An entry is made by the map: entered under the address of the
        // list itself, which no target shares, and taken out again at once.
        const void* key = &entries;
        libraryMap().emplace(key, Animator::LibraryEntry{});
        entries.push_back(libraryMap().extract(key));
    }
}

// A new entry in the map for the target, with a spare library and a spare
// entry when there are.
core::Ref<TargetLibrary> enterLibrary(const core::Object* target) {
    core::WeakRef<core::Object> weak(const_cast<core::Object*>(target));
    core::Ref<TargetLibrary> library = spareLibraries().take();
    if (!library) library = core::make<TargetLibrary>();
    std::vector<LibraryNode>& entries = spareEntries();
    if (entries.empty()) {
        libraryMap().emplace(target, Animator::LibraryEntry{std::move(weak), library});
        return library;
    }
    LibraryNode node = std::move(entries.back());
    entries.pop_back();
    node.key() = target;
    node.mapped() = Animator::LibraryEntry{std::move(weak), library};
    libraryMap().insert(std::move(node));
    return library;
}
}  // namespace

std::unordered_map<const void*, Animator::LibraryEntry>& Animator::targetLibraries = libraryMap();

namespace {

// Visits a library from its last actuator to its first. A handler run by one
// visit may take others out of the list: positions past its end are skipped.
template <class Visit>
void eachFromLast(TargetLibrary& library, Visit visit) {
    for (size_t i = library.actuators.size(); i-- > 0;) {
        if (i >= library.actuators.size()) continue;
        core::Ref<GenericActuator> actuator = library.actuators[i];
        visit(*actuator);
    }
}

template <class Visit>
void eachFromFirst(TargetLibrary& library, Visit visit) {
    for (size_t i = 0; i < library.actuators.size(); ++i) {
        core::Ref<GenericActuator> actuator = library.actuators[i];
        visit(*actuator);
    }
}

// What stop takes as the names to stop: a record of names, or null for all.
core::Ref<core::Object> namesToStop(const core::Value& properties) {
    if (properties.isNull()) return nullptr;
    if (properties.isString())
        return core::make<core::Record>(
            std::initializer_list<std::pair<std::string, core::Value>>{{properties.asString(), core::Value()}});
    if (auto list = properties.as<core::Array>()) {
        auto names = core::make<core::Record>();
        for (const core::Value& name : list->items) names->set(name.asString(), core::Value());
        return names;
    }
    return properties.asObject();
}

}  // namespace

core::Ref<IGenericActuator> Animator::tween(const core::Ref<core::Object>& target, double duration,
                                            const core::Ref<core::Object>& properties, bool overwrite,
                                            ActuatorKind customActuator) {
    if (!target) return nullptr;
    if (!(duration > 0)) return apply(target, properties, customActuator);
    core::Ref<GenericActuator> actuator =
        (customActuator ? customActuator : defaultActuator)(target, duration, properties);
    core::Ref<TargetLibrary> library = getLibrary(actuator->target.get());
    if (overwrite) {
        eachFromLast(*library, [&](GenericActuator& running) { running.stop(actuator->properties, false, false); });
        // The stops may have emptied the list and taken it out of the map.
        library = getLibrary(actuator->target.get());
    }
    library->actuators.push_back(actuator);
    actuator->move();
    return actuator;
}

core::Ref<IGenericActuator> Animator::timer(double duration, ActuatorKind customActuator) {
    // The counter first, then the end value: the arguments of one call are
    // taken in an order each compiler picks, and the counter a timer gives
    // back last is the next timer's counter.
    core::Ref<_Animator::TweenTimer> counter = _Animator::TweenTimer::make(0);
    core::Ref<_Animator::TweenTimer> endValue = _Animator::TweenTimer::make(1);
    return tween(counter, duration, endValue, false, customActuator);
}

core::Ref<IGenericActuator> Animator::apply(const core::Ref<core::Object>& target,
                                            const core::Ref<core::Object>& properties, ActuatorKind customActuator) {
    stop(target, core::Value(properties), false, true);
    core::Ref<GenericActuator> actuator = (customActuator ? customActuator : defaultActuator)(target, 0, properties);
    actuator->apply();
    return actuator;
}

void Animator::stop(const core::Ref<core::Object>& target, const core::Value& properties, bool complete,
                    bool sendEvent) {
    if (!target) return;
    if (auto actuator = core::ref_cast<GenericActuator>(target)) {
        actuator->stop(nullptr, complete, sendEvent);
        return;
    }
    core::Ref<TargetLibrary> library = getLibrary(target.get(), false);
    if (!library) return;
    core::Ref<core::Object> names = namesToStop(properties);
    eachFromLast(*library, [&](GenericActuator& actuator) { actuator.stop(names, complete, sendEvent); });
}

void Animator::pause(const core::Ref<core::Object>& target) {
    if (!target) return;
    if (auto actuator = core::ref_cast<GenericActuator>(target)) {
        actuator->pause();
    } else if (auto library = getLibrary(target.get(), false)) {
        eachFromFirst(*library, [](GenericActuator& actuator) { actuator.pause(); });
    }
}

void Animator::resume(const core::Ref<core::Object>& target) {
    if (!target) return;
    if (auto actuator = core::ref_cast<GenericActuator>(target)) {
        actuator->resume();
    } else if (auto library = getLibrary(target.get(), false)) {
        eachFromFirst(*library, [](GenericActuator& actuator) { actuator.resume(); });
    }
}

std::vector<core::Ref<TargetLibrary>> Animator::presentLibraries() {
    std::vector<core::Ref<TargetLibrary>> libraries;
    libraries.reserve(libraryMap().size());
    for (const auto& entry : libraryMap()) libraries.push_back(entry.second.library);
    return libraries;
}

void Animator::pauseAll() {
    for (const auto& library : presentLibraries())
        eachFromFirst(*library, [](GenericActuator& actuator) { actuator.pause(); });
}

void Animator::resumeAll() {
    for (const auto& library : presentLibraries())
        eachFromFirst(*library, [](GenericActuator& actuator) { actuator.resume(); });
}

void Animator::reset() {
    for (const auto& library : presentLibraries())
        eachFromLast(*library, [](GenericActuator& actuator) { actuator.stop(nullptr, false, false); });
    libraryMap().clear();
}

void Animator::reserve(size_t tweens, size_t properties) {
    actuators::SimpleActuator::reserve(tweens, properties);
    reserveLibraries(tweens);
}

void Animator::reserveTimers(size_t timers) {
    // A counter and an end value each.
    _Animator::TweenTimer::reserve(2 * timers);
}

core::Ref<IGenericActuator> Animator::update(const core::Ref<core::Function>& target, double duration,
                                             const core::Ref<core::Array>& start, const core::Ref<core::Array>& end,
                                             bool overwrite) {
    auto properties = core::make<core::Record>();
    properties->set("start", core::Value(start));
    properties->set("end", core::Value(end));
    return tween(target, duration, properties, overwrite, actuators::actuatorKind<actuators::MethodActuator>);
}

core::Ref<_Animator::EffectsOptions> Animator::effects(const core::Ref<core::Object>& target, double duration,
                                                       bool overwrite) {
    return core::make<_Animator::EffectsOptions>(target, duration, overwrite);
}

core::Ref<_Animator::TransformOptions> Animator::transform(const core::Ref<core::Object>& target, double duration,
                                                           bool overwrite) {
    return core::make<_Animator::TransformOptions>(target, duration, overwrite);
}

core::Ref<IGenericActuator> Animator::motionPath(const core::Ref<core::Object>& target, double duration,
                                                 const core::Ref<core::Object>& properties, bool overwrite) {
    return tween(target, duration, properties, overwrite, actuators::actuatorKind<actuators::MotionPathActuator>);
}

core::Ref<TargetLibrary> Animator::getLibrary(const core::Object* target, bool allowCreation) {
    if (!target) return nullptr;
    auto found = libraryMap().find(target);
    if (found != libraryMap().end() && found->second.target.get() != target) {
        // The library of an object that died at this address: its actuators
        // are dropped by the frame driver, and it is not this object's.
        if (!allowCreation) return nullptr;
        libraryMap().erase(found);
        found = libraryMap().end();
    }
    if (found != libraryMap().end()) return found->second.library;
    if (!allowCreation) return nullptr;
    return enterLibrary(target);
}

void Animator::unload(const core::Ref<GenericActuator>& actuator) {
    if (!actuator) return;
    auto found = libraryMap().find(actuator->target.key());
    if (found == libraryMap().end()) return;
    // Held: erasing the entry below must not free the list being changed.
    core::Ref<TargetLibrary> library = found->second.library;
    auto& list = library->actuators;
    auto position = std::find(list.begin(), list.end(), actuator);
    if (position == list.end()) return;
    list.erase(position);
    if (list.empty()) retireLibrary(found);
}

}  // namespace motion

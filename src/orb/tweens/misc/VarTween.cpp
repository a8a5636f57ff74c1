#include "orb/tweens/misc/VarTween.h"

#include <cmath>

#include "core/MemberAccess.h"
#include "core/Record.h"

namespace orb::tweens::misc {
namespace {

// A container of named values: a record, a class instance, a list or a text
// (not null, a number, a boolean or a function).
bool isContainer(const core::Value& value) {
    if (value.isString()) return true;
    return value.isObject() && !dynamic_cast<core::Function*>(value.objectPtr());
}

}  // namespace

VarTween::VarTween(const core::Ref<TweenOptions>& options) : OrbTween(options) {}

VarTween& VarTween::tween(const core::Ref<core::Object>& object, const core::Value& properties, double seconds) {
    _object = object.get();
    _hadObject = object != nullptr;
    _properties = properties;
    duration = seconds;
    start();
    return *this;
}

void VarTween::initializeVars() {
    if (!isContainer(_properties)) {
        throw core::Error("Unsupported properties container - use an object containing key/value pairs.");
    }
    for (const std::string& name : core::member::fieldNames(_properties.objectPtr())) {
        core::Object* object = _object.get();
        const core::Value current = core::member::read(object, name);
        if (current.isNull()) {
            throw core::Error("The Object does not have the property \"" + name + "\", or it is not accessible.");
        }
        const double start = core::member::toNumber(current);
        if (std::isnan(start)) throw core::Error("The property \"" + name + "\" is not numeric.");
        _vars.push_back(name);
        _startValues.push_back(start);
        _range.push_back(core::member::toNumber(core::member::read(_properties.objectPtr(), name)) - start);
        _slots.emplace_back(object, name);
    }
}

void VarTween::update() {
    const double delay = executions > 0 ? loopDelay : startDelay;
    if (_secondsSinceStart < delay) {
        OrbTween::update();
        return;
    }
    if (_vars.empty() && !objectLost()) {
        try {
            initializeVars();
        } catch (...) {
            // The error goes on to the engine step's caller once: left
            // running, the tween would fail the same way at every step and
            // no update step would ever finish again.
            cancel();
            throw;
        }
    }
    OrbTween::update();
    core::Object* object = _object.get();
    if (!object) return;
    // Written last to first.
    for (size_t i = _vars.size(); i-- > 0;) _slots[i].write(object, core::Value(_startValues[i] + _range[i] * scale));
}

void VarTween::destroy() {
    OrbTween::destroy();
    _object = nullptr;
    _properties = core::Value();
}

CORE_DEFINE_CLASS(VarTween, "orb.tweens.misc.VarTween", OrbTween, [](core::ClassInfo& c) {
    c.property("_object", [](core::Object& o) { return core::Value(static_cast<VarTween&>(o)._object.get()); });
    c.field("_properties", &VarTween::_properties);
})

}  // namespace orb::tweens::misc

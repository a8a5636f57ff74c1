#pragma once
// Moves numeric properties of any object, named by the fields of a record of
// target values ({property name: target value}), through the runtime's
// reflection: reads and writes go through the properties' getters and
// setters. The start values are read at the first step past the first
// delay and serve every later run.
//
// The target is held weakly; once its owner lets it go the tween writes
// nothing (as after destroy).

#include <string>
#include <vector>

#include "core/ClassInfo.h"
#include "core/PropertySlot.h"
#include "orb/tweens/OrbTween.h"

namespace orb::tweens::misc {

class VarTween : public OrbTween {
    CORE_CLASS(VarTween)
public:
    explicit VarTween(const core::Ref<TweenOptions>& options = nullptr);

    core::WeakRef<core::Object> _object;
    // The record of target values.
    core::Value _properties;
    // Parallel lists, filled once by initializeVars.
    std::vector<std::string> _vars;
    std::vector<double> _startValues;
    std::vector<double> _range;

    // Stores what to tween and starts; nothing is read or checked yet.
    virtual VarTween& tween(const core::Ref<core::Object>& object, const core::Value& properties, double duration);
    // Reads the start values; raises core::Error for a record that is not an
    // object, a property the target lacks (or that holds null) and a
    // property that is not a number. The update that meets the error cancels
    // the tween before the error goes on.
    virtual void initializeVars();
    void update() override;
    void destroy() override;

private:
    // The target was given and has died since.
    bool objectLost() const noexcept { return _hadObject && !_object; }

    bool _hadObject = false;
    // One writer per entry of _vars.
    std::vector<core::PropertySlot> _slots;
};

}  // namespace orb::tweens::misc

#pragma once
// The bounce family: four parabolas of the same width that touch 1 at their
// joins. The holder makes a new easing at every read.

#include "core/Object.h"
#include "motion/easing/IEasing.h"

namespace motion::easing {

class BounceEaseIn final : public IEasing {
    CORE_CLASS(BounceEaseIn)
public:
    BounceEaseIn() = default;
    double calculate(double k) const override;
    double ease(double t, double b, double c, double d) const override;
    // What ease answers, without an object.
    static double _ease(double t, double b, double c, double d);
};

class BounceEaseOut final : public IEasing {
    CORE_CLASS(BounceEaseOut)
public:
    BounceEaseOut() = default;
    double calculate(double k) const override;
    double ease(double t, double b, double c, double d) const override;
    // What ease answers, without an object.
    static double _ease(double t, double b, double c, double d);
};

class BounceEaseInOut final : public IEasing {
    CORE_CLASS(BounceEaseInOut)
public:
    BounceEaseInOut() = default;
    double calculate(double k) const override;
    double ease(double t, double b, double c, double d) const override;
};

class Bounce final : public core::Object {
    CORE_CLASS(Bounce)
public:
    Bounce() = default;
    static core::Ref<IEasing> get_easeIn();
    static core::Ref<IEasing> get_easeOut();
    static core::Ref<IEasing> get_easeInOut();
};

}  // namespace motion::easing

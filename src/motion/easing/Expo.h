#pragma once
// The exponential family: a power of two of the progress, exact 0 and 1 at
// the ends. The holder makes a new easing at every read.

#include "core/Object.h"
#include "motion/easing/IEasing.h"

namespace motion::easing {

class ExpoEaseIn final : public IEasing {
    CORE_CLASS(ExpoEaseIn)
public:
    ExpoEaseIn() = default;
    double calculate(double k) const override;
    double ease(double t, double b, double c, double d) const override;
};

class ExpoEaseOut final : public IEasing {
    CORE_CLASS(ExpoEaseOut)
public:
    ExpoEaseOut() = default;
    double calculate(double k) const override;
    double ease(double t, double b, double c, double d) const override;
};

class ExpoEaseInOut final : public IEasing {
    CORE_CLASS(ExpoEaseInOut)
public:
    ExpoEaseInOut() = default;
    double calculate(double k) const override;
    double ease(double t, double b, double c, double d) const override;
};

class Expo final : public core::Object {
    CORE_CLASS(Expo)
public:
    Expo() = default;
    static core::Ref<IEasing> get_easeIn();
    static core::Ref<IEasing> get_easeOut();
    static core::Ref<IEasing> get_easeInOut();
};

}  // namespace motion::easing

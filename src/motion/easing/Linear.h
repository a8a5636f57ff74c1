#pragma once
// The linear family: progress unchanged. The holder makes a new easing at
// every read, so two reads never share an object.

#include "core/Object.h"
#include "motion/easing/IEasing.h"

namespace motion::easing {

class LinearEaseNone final : public IEasing {
    CORE_CLASS(LinearEaseNone)
public:
    LinearEaseNone() = default;
    double calculate(double k) const override;
    double ease(double t, double b, double c, double d) const override;
};

class Linear final : public core::Object {
    CORE_CLASS(Linear)
public:
    Linear() = default;
    static core::Ref<IEasing> get_easeNone();
};

}  // namespace motion::easing

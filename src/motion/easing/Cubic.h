/*
 * Declares three stateless curves behind the IEasing interface, and a holder whose static getters
 * create them for callers that need only the interface.
 */
#pragma once
// The cubic family: the third power of the progress. The holder makes a new
// easing at every read.

#include "core/Object.h"
#include "motion/easing/IEasing.h"

namespace motion::easing {

// Starts slowly and speeds up: half the progress gives 0.125.
class CubicEaseIn final : public IEasing {
    CORE_CLASS(CubicEaseIn)
public:
    CubicEaseIn() = default;
    double calculate(double k) const override;
    double ease(double t, double b, double c, double d) const override;
};

// Starts fast and slows down: half the progress gives 0.875.
class CubicEaseOut final : public IEasing {
    CORE_CLASS(CubicEaseOut)
public:
    CubicEaseOut() = default;
    double calculate(double k) const override;
    double ease(double t, double b, double c, double d) const override;
};

// Ease-in up to the midpoint, ease-out after it; both halves meet at 0.5.
class CubicEaseInOut final : public IEasing {
    CORE_CLASS(CubicEaseInOut)
public:
    CubicEaseInOut() = default;
    double calculate(double k) const override;
    double ease(double t, double b, double c, double d) const override;
};

class Cubic final : public core::Object {
    CORE_CLASS(Cubic)
public:
    Cubic() = default;
    static core::Ref<IEasing> get_easeIn();
    static core::Ref<IEasing> get_easeOut();
    static core::Ref<IEasing> get_easeInOut();
};

}  // namespace motion::easing

/*
 * Gives access by name to the engine's static tuning values. A constant table pairs each name with
 * a typed pointer to the static itself; reading and writing both search it and go through that
 * pointer. No second copy exists, so a value set by name is at once what direct readers of the
 * static see, and the other way round.
 */
#include "rigid/Config.h"

#include <string>
#include <variant>

#include "core/Error.h"

namespace rigid {

namespace {

// The pointer type held in the variant also records whether the static is a Float or an Int, which
// decides the conversion in both accessors.
struct Static {
    const char* name;
    std::variant<double*, int32_t*> value;
};

// In declaration order.
const Static kStatics[] = {
    {"epsilon", &Config::epsilon},
    {"fluidAngularDragFriction", &Config::fluidAngularDragFriction},
    {"fluidAngularDrag", &Config::fluidAngularDrag},
    {"fluidVacuumDrag", &Config::fluidVacuumDrag},
    {"fluidLinearDrag", &Config::fluidLinearDrag},
    {"collisionSlop", &Config::collisionSlop},
    {"collisionSlopCCD", &Config::collisionSlopCCD},
    {"distanceThresholdCCD", &Config::distanceThresholdCCD},
    {"staticCCDLinearThreshold", &Config::staticCCDLinearThreshold},
    {"staticCCDAngularThreshold", &Config::staticCCDAngularThreshold},
    {"bulletCCDLinearThreshold", &Config::bulletCCDLinearThreshold},
    {"bulletCCDAngularThreshold", &Config::bulletCCDAngularThreshold},
    {"dynamicSweepLinearThreshold", &Config::dynamicSweepLinearThreshold},
    {"dynamicSweepAngularThreshold", &Config::dynamicSweepAngularThreshold},
    {"angularCCDSlipScale", &Config::angularCCDSlipScale},
    {"arbiterExpirationDelay", &Config::arbiterExpirationDelay},
    {"staticFrictionThreshold", &Config::staticFrictionThreshold},
    {"elasticThreshold", &Config::elasticThreshold},
    {"sleepDelay", &Config::sleepDelay},
    {"linearSleepThreshold", &Config::linearSleepThreshold},
    {"angularSleepThreshold", &Config::angularSleepThreshold},
    {"contactBiasCoef", &Config::contactBiasCoef},
    {"contactStaticBiasCoef", &Config::contactStaticBiasCoef},
    {"contactContinuousBiasCoef", &Config::contactContinuousBiasCoef},
    {"contactContinuousStaticBiasCoef", &Config::contactContinuousStaticBiasCoef},
    {"constraintLinearSlop", &Config::constraintLinearSlop},
    {"constraintAngularSlop", &Config::constraintAngularSlop},
    {"illConditionedThreshold", &Config::illConditionedThreshold},
};

// Adding or dropping a row fails to compile until this count is changed too. A static added to the
// class without a row goes unnoticed here.
static_assert(sizeof(kStatics) / sizeof(kStatics[0]) == 28);

// Compares whole names, case included, row by row. The result points into the constant table, so
// it stays valid after the call.
const Static* findStatic(std::string_view name) noexcept {
    for (const Static& s : kStatics)
        if (name == s.name) return &s;
    return nullptr;
}

}  // namespace

core::Value Config::getStatic(std::string_view name) {
    const Static* s = findStatic(name);
    if (!s) return core::Value();
    // The variant has just two alternatives, so when this one is not held the std::get below can't
    // throw.
    if (auto* f = std::get_if<double*>(&s->value)) return core::Value(**f);
    return core::Value(*std::get<int32_t*>(s->value));
}

void Config::setStatic(std::string_view name, const core::Value& value) {
    const Static* s = findStatic(name);
    // The lookup comes before any conversion or store, so an unknown name changes nothing. The
    // view is copied into a std::string to be joined with the literals.
    if (!s) throw core::Error("Field " + std::string(name) + " not found on rigid.Config");
    // A null value reads as 0 in both conversions.
    if (auto* f = std::get_if<double*>(&s->value))
        **f = value.asFloat();
    else
        *std::get<int32_t*>(s->value) = value.asInt();
}

}  // namespace rigid

CORE_DEFINE_CLASS(rigid::Config, "rigid.Config", core::Object)

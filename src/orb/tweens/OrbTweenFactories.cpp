// The static factories of OrbTween: each builds its tween class with the
// options, runs the class's set-up (which starts it) and lists it with the
// manager, without a second start.

#include "orb/OrbObject.h"
#include "orb/OrbSprite.h"
#include "orb/plugin/TweenManager.h"
#include "orb/tweens/OrbTween.h"
#include "orb/tweens/misc/AngleTween.h"
#include "orb/tweens/misc/ColorTween.h"
#include "orb/tweens/misc/NumTween.h"
#include "orb/tweens/misc/VarTween.h"
#include "orb/tweens/motion/CircularMotion.h"
#include "orb/tweens/motion/CubicMotion.h"
#include "orb/tweens/motion/LinearMotion.h"
#include "orb/tweens/motion/LinearPath.h"
#include "orb/tweens/motion/QuadMotion.h"
#include "orb/tweens/motion/QuadPath.h"
#include "orb/util/OrbPoint.h"

namespace orb::tweens {

// Hands the object, the record of target values and the duration to a new VarTween. Its set-up
// reads no property, so a wrong name in the record raises nothing from that set-up: the error
// comes from the tween's first update past its start delay.
core::Ref<misc::VarTween> OrbTween::tween(const core::Ref<core::Object>& object, const core::Value& values,
                                          double seconds, const core::Ref<TweenOptions>& options) {
    // The manager is fetched before the tween is built. Should this call fail, nothing has been
    // started and the caller's options record has not yet been given its default type.
    plugin::TweenManager& tweens = requireManager();
    auto made = core::make<misc::VarTween>(options);
    made->tween(object, values, seconds);
    // The tween is already set up here, so the manager receives it with its values and duration in
    // place, and the caller gets a typed reference for cancelling or reading it.
    return tweens.add(made);
}

// Builds a tween of a bare number, tied to no object. The function may be empty; the caller can
// then read the returned tween's value instead.
core::Ref<misc::NumTween> OrbTween::num(double from, double to, double seconds, const core::Ref<TweenOptions>& options,
                                        util::FunctionValue<void(double)> tweenFunction) {
    plugin::TweenManager& tweens = requireManager();
    auto made = core::make<misc::NumTween>(options);
    // The function was taken by value and is moved on, so tweenFunction must not be used after
    // this line.
    made->tween(from, to, seconds, std::move(tweenFunction));
    return tweens.add(made);
}

// Takes the sprite first, while AngleTween::tween takes it last. The sprite may be null, in which
// case the tween still keeps its own angle up to date.
core::Ref<misc::AngleTween> OrbTween::angle(OrbSprite* sprite, double fromAngle, double toAngle, double seconds,
                                            const core::Ref<TweenOptions>& options) {
    plugin::TweenManager& tweens = requireManager();
    auto made = core::make<misc::AngleTween>(options);
    // Both angles and the seconds are doubles, so a swapped order here would still compile.
    made->tween(fromAngle, toAngle, seconds, sprite);
    return tweens.add(made);
}

// Moves colour and alpha together over one duration. To fade alpha alone, pass the same colour
// twice: its channel ranges are then 0.
core::Ref<misc::ColorTween> OrbTween::color(OrbSprite* sprite, double seconds, int32_t fromColor, int32_t toColor,
                                            double fromAlpha, double toAlpha, const core::Ref<TweenOptions>& options) {
    plugin::TweenManager& tweens = requireManager();
    auto made = core::make<misc::ColorTween>(options);
    // Integers and doubles convert into each other silently, so the compiler would not catch
    // colours and alphas passed in the wrong order.
    made->tween(seconds, fromColor, toColor, fromAlpha, toAlpha, sprite);
    return tweens.add(made);
}

// durationOrSpeed and useDuration are passed on as a pair and not interpreted here; a caller
// changing one has to check the other.
core::Ref<motion::LinearMotion> OrbTween::linearMotion(OrbObject* object, double fromX, double fromY, double toX,
                                                       double toY, double durationOrSpeed, bool useDuration,
                                                       const core::Ref<TweenOptions>& options) {
    plugin::TweenManager& tweens = requireManager();
    auto made = core::make<motion::LinearMotion>(options);
    // The object is attached before setMotion because setMotion starts the tween, which then has
    // its object from the start.
    made->setObject(object);
    made->setMotion(fromX, fromY, toX, toY, durationOrSpeed, useDuration);
    return tweens.add(made);
}

// Takes one control point between the start and the end, where cubicMotion takes two.
core::Ref<motion::QuadMotion> OrbTween::quadMotion(OrbObject* object, double fromX, double fromY, double controlX,
                                                   double controlY, double toX, double toY, double durationOrSpeed,
                                                   bool useDuration, const core::Ref<TweenOptions>& options) {
    plugin::TweenManager& tweens = requireManager();
    auto made = core::make<motion::QuadMotion>(options);
    made->setObject(object);
    made->setMotion(fromX, fromY, controlX, controlY, toX, toY, durationOrSpeed, useDuration);
    return tweens.add(made);
}

// Unlike the other motions here it has no speed form: the last number is always a duration in
// seconds.
core::Ref<motion::CubicMotion> OrbTween::cubicMotion(OrbObject* object, double fromX, double fromY, double aX,
                                                     double aY, double bX, double bY, double toX, double toY,
                                                     double seconds, const core::Ref<TweenOptions>& options) {
    plugin::TweenManager& tweens = requireManager();
    auto made = core::make<motion::CubicMotion>(options);
    made->setObject(object);
    made->setMotion(fromX, fromY, aX, aY, bX, bY, toX, toY, seconds);
    return tweens.add(made);
}

// Runs one full turn, so there is no end angle to give. The start angle is in degrees and is
// converted by CircularMotion::setMotion.
core::Ref<motion::CircularMotion> OrbTween::circularMotion(OrbObject* object, double centerX, double centerY,
                                                           double radius, double startAngle, bool clockwise,
                                                           double durationOrSpeed, bool useDuration,
                                                           const core::Ref<TweenOptions>& options) {
    plugin::TweenManager& tweens = requireManager();
    auto made = core::make<motion::CircularMotion>(options);
    made->setObject(object);
    made->setMotion(centerX, centerY, radius, startAngle, clockwise, durationOrSpeed, useDuration);
    return tweens.add(made);
}

namespace {

// Copies the caller's points, attaches the object and sets the course, which
// raises when the points do not form a path: the tween is then not listed.
template <class Path>
core::Ref<Path> makePath(plugin::TweenManager& tweens, OrbObject* object,
                         const std::vector<core::Ref<util::OrbPoint>>* points, double durationOrSpeed, bool useDuration,
                         const core::Ref<TweenOptions>& options) {
    auto made = core::make<Path>(options);
    // A null list adds no points and null entries are skipped, so the path can hold fewer points
    // than the caller listed. setMotion then judges what is left.
    if (points) {
        for (const auto& point : *points)
            if (point) made->addPoint(point->x, point->y);
    }
    made->setObject(object);
    // Comes after the points and the object, since it needs the complete path to set the course
    // and start.
    made->setMotion(durationOrSpeed, useDuration);
    return tweens.add(made);
}

}  // namespace

// The list is read during the call and its coordinates are copied, so the caller may change or
// free it afterwards.
core::Ref<motion::LinearPath> OrbTween::linearPath(OrbObject* object,
                                                   const std::vector<core::Ref<util::OrbPoint>>* points,
                                                   double durationOrSpeed, bool useDuration,
                                                   const core::Ref<TweenOptions>& options) {
    // The manager is fetched as an argument, thus before makePath builds anything, as in the other
    // factories.
    return makePath<motion::LinearPath>(requireManager(), object, points, durationOrSpeed, useDuration, options);
}

// Treats the list as linearPath does; the path class is the one difference, and it decides which
// numbers of points are acceptable.
core::Ref<motion::QuadPath> OrbTween::quadPath(OrbObject* object, const std::vector<core::Ref<util::OrbPoint>>* points,
                                               double durationOrSpeed, bool useDuration,
                                               const core::Ref<TweenOptions>& options) {
    return makePath<motion::QuadPath>(requireManager(), object, points, durationOrSpeed, useDuration, options);
}

}  // namespace orb::tweens

#pragma once
// The base of the engine's own tweens: turns the game time since its start
// into a progress ratio, `scale`, from 0 to 1 over `duration` seconds after
// an optional delay, optionally eased and mirrored (BACKWARD). At the end of
// a run the tween finishes by its type: it stops and stays (PERSIST), runs
// again (LOOPING), runs again the other way (PINGPONG), or stops and leaves
// the manager (ONESHOT, the default). Subclasses turn `scale` into values.
//
// Tweens advance only inside the engine's update step, by OrbG::elapsed
// (so the time scale applies and nothing moves while the game loop is
// paused), driven by the tween manager plugin (OrbTween::manager), which
// drops every tween at each state switch. A tween holds its target weakly: it
// never keeps an object alive, and one whose target has died writes nothing.
//
// The static factories build, set up, start and list a tween in one call.

#include <cstdint>
#include <optional>
#include <vector>

#include "core/ClassInfo.h"
#include "orb/interfaces/IOrbDestroyable.h"
#include "orb/tweens/TweenOptions.h"
#include "orb/util/FunctionValue.h"

namespace orb {
class OrbObject;
class OrbSprite;
}  // namespace orb
namespace orb::plugin {
class TweenManager;
}
namespace orb::util {
class OrbPoint;
}
namespace orb::tweens::misc {
class AngleTween;
class ColorTween;
class NumTween;
class VarTween;
}  // namespace orb::tweens::misc
namespace orb::tweens::motion {
class CircularMotion;
class CubicMotion;
class LinearMotion;
class LinearPath;
class QuadMotion;
class QuadPath;
}  // namespace orb::tweens::motion

namespace orb::tweens {

class OrbTween : public core::Object, public interfaces::IOrbDestroyable {
    CORE_CLASS(OrbTween)
public:
    static constexpr int32_t PERSIST = 1;
    static constexpr int32_t LOOPING = 2;
    static constexpr int32_t PINGPONG = 4;
    static constexpr int32_t ONESHOT = 8;
    // Modifier: the run goes from end to start (scale from 1 to 0).
    static constexpr int32_t BACKWARD = 16;

    // Not started: the subclasses' set-up operations start it.
    explicit OrbTween(const core::Ref<TweenOptions>& options = nullptr);

    // Advances every tween; made by the plugin front end at engine start.
    static core::Ref<plugin::TweenManager> manager;

    // The manager advances the tween only while set.
    bool active = true;
    // Seconds of one run, without the delay.
    double duration = 0;
    EaseFunction ease;
    CompleteCallback complete;
    // Written through set_type.
    int32_t type = ONESHOT;
    bool finished = false;
    // Progress of the current run after easing and mirroring.
    double scale = 0;
    bool backward = false;
    // Finishes so far.
    int32_t executions = 0;
    // Written through set_startDelay and set_loopDelay; never negative.
    double startDelay = 0;
    double loopDelay = 0;
    // Seconds since the last start, delay included.
    double _secondsSinceStart = 0;
    // The delay of the current run, fixed by start.
    double _delayToUse = 0;

    // Null becomes a new record; a record without a type gets ONESHOT written
    // into it.
    virtual core::Ref<TweenOptions> resolveTweenOptions(core::Ref<TweenOptions> options);
    // Drops the callbacks; subclasses also drop their targets.
    void destroy() override;
    // One step of game time: sets scale, and finished at the end of a run.
    // The manager finishes the tween after updating every tween of the step.
    virtual void update();
    // Begins a run from time 0. A duration of 0 leaves the tween inactive.
    virtual OrbTween& start();
    // Deactivates, destroys and unlists the tween.
    virtual void cancel();
    // Ends a run by the type; called by the manager.
    virtual void finish();
    virtual OrbTween& setDelays(std::optional<double> startDelay = std::nullopt,
                                std::optional<double> loopDelay = std::nullopt);
    // Delays count by their size. Changing the delay of the current run
    // (the start delay before the first finish, the loop delay after it)
    // sets its time to the part of the run done plus the growth of the delay.
    virtual double set_startDelay(double value);
    virtual double set_loopDelay(std::optional<double> value = std::nullopt);
    // The share of the run done, not limited to 1.
    virtual double get_percent() const;
    virtual double set_percent(double value);
    // 0 becomes ONESHOT and BACKWARD alone PERSIST | BACKWARD.
    virtual int32_t set_type(int32_t value);

    // A tween of numeric properties of any object, named by a record of
    // target values.
    static core::Ref<misc::VarTween> tween(const core::Ref<core::Object>& object, const core::Value& values,
                                           double duration = 1, const core::Ref<TweenOptions>& options = nullptr);
    // A number from `from` to `to`, handed to the function at every update.
    static core::Ref<misc::NumTween> num(double from, double to, double duration = 1,
                                         const core::Ref<TweenOptions>& options = nullptr,
                                         util::FunctionValue<void(double)> tweenFunction = nullptr);
    // An angle, the shorter way round, applied to the sprite when there is one.
    static core::Ref<misc::AngleTween> angle(OrbSprite* sprite, double fromAngle, double toAngle, double duration = 1,
                                             const core::Ref<TweenOptions>& options = nullptr);
    // A colour channel by channel and an alpha, applied to the sprite.
    static core::Ref<misc::ColorTween> color(OrbSprite* sprite, double duration, int32_t fromColor, int32_t toColor,
                                             double fromAlpha = 1, double toAlpha = 1,
                                             const core::Ref<TweenOptions>& options = nullptr);
    static core::Ref<motion::LinearMotion> linearMotion(OrbObject* object, double fromX, double fromY, double toX,
                                                        double toY, double durationOrSpeed = 1, bool useDuration = true,
                                                        const core::Ref<TweenOptions>& options = nullptr);
    static core::Ref<motion::QuadMotion> quadMotion(OrbObject* object, double fromX, double fromY, double controlX,
                                                    double controlY, double toX, double toY, double durationOrSpeed = 1,
                                                    bool useDuration = true,
                                                    const core::Ref<TweenOptions>& options = nullptr);
    static core::Ref<motion::CubicMotion> cubicMotion(OrbObject* object, double fromX, double fromY, double aX,
                                                      double aY, double bX, double bY, double toX, double toY,
                                                      double duration = 1,
                                                      const core::Ref<TweenOptions>& options = nullptr);
    // Angle in degrees, counter-clockwise on screen from the direction of
    // growing x.
    static core::Ref<motion::CircularMotion> circularMotion(OrbObject* object, double centerX, double centerY,
                                                            double radius, double angle, bool clockwise,
                                                            double durationOrSpeed = 1, bool useDuration = true,
                                                            const core::Ref<TweenOptions>& options = nullptr);
    // The points are copied; raises core::Error (and lists nothing) when they
    // do not form a path.
    static core::Ref<motion::LinearPath> linearPath(OrbObject* object,
                                                    const std::vector<core::Ref<util::OrbPoint>>* points,
                                                    double durationOrSpeed = 1, bool useDuration = true,
                                                    const core::Ref<TweenOptions>& options = nullptr);
    static core::Ref<motion::QuadPath> quadPath(OrbObject* object, const std::vector<core::Ref<util::OrbPoint>>* points,
                                                double durationOrSpeed = 1, bool useDuration = true,
                                                const core::Ref<TweenOptions>& options = nullptr);

protected:
    // The manager, or core::Error when the engine has not made it yet.
    static plugin::TweenManager& requireManager();
};

}  // namespace orb::tweens

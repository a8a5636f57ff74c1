#include "utilities/plugins/Shake.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>

#include "core/Reservations.h"
#include "orb/OrbCamera.h"
#include "orb/OrbG.h"
#include "orb/OrbSprite.h"
#include "orb/util/OrbPoint.h"
#include "platform/system/Random.h"
#include "utilities/Globals.h"

namespace utilities::plugins {

CORE_DEFINE_CLASS(Shake, "utilities.plugins.Shake", orb::plugin::OrbPlugin)

std::vector<core::Ref<ShakeTween>> Shake::tweens;
bool Shake::shakeCameraDirectionalActive = false;
double Shake::shakeCameraDirectionalTtl = 0;
int32_t Shake::shakeCameraDirectionalFrameskip = 0;
double Shake::shakeCameraDirectionalIntensity = 25;
double Shake::shakeCameraDirectionalAngle = 0;
core::Ref<orb::util::OrbPoint> Shake::shakeCameraDirectionalStartingOffset;
int32_t Shake::shakeCameraDirectionalFrameskipMax = 1;
double Shake::shakeCameraDirectionalTtlMax = 0.3;
int32_t (*Shake::frameMilliseconds)() = nullptr;

Shake* Shake::_current = nullptr;

namespace {

constexpr size_t kMaxFinishedShakes = 64;

// What a finished shake held goes as it comes back, as it would with the
// record.
void letGo(ShakeTween& finished) {
    finished.object = EffectTarget();
    finished.onComplete = nullptr;
}

void placeAt(orb::OrbSprite& sprite, const orb::util::OrbPoint& point) {
    sprite.set_x(point.x);
    sprite.set_y(point.y);
}

}  // namespace

Shake::Shake() : _finished(kMaxFinishedShakes, &letGo) {
    tweens.clear();
    _current = this;
}

Shake::~Shake() {
    if (_current == this) _current = nullptr;
}

void Shake::remove(ShakeTween& tween) {
    tween._removed = true;
    for (auto it = tweens.begin(); it != tweens.end(); ++it) {
        if (it->get() == &tween) {
            tweens.erase(it);
            return;
        }
    }
}

void Shake::shake(orb::OrbSprite* object, double intensity, double time, double delay, Callback onComplete) {
    if (!object) return;
    stop(object);
    core::Ref<ShakeTween> finished = _current ? _current->_finished.take() : nullptr;
    if (!finished) {
        tweens.push_back(core::make<ShakeTween>(object, intensity, time, delay, std::move(onComplete)));
        return;
    }
    tweens.push_back(std::move(finished));
    tweens.back()->restart(object, intensity, time, delay, std::move(onComplete));
}

void Shake::reserve(size_t count) {
    tweens.reserve(count);
    _visit.reserve(count);
    _finished.reserve(count, [] { return core::make<ShakeTween>(); });
    core::Reservations::asked("sprite shakes", count, *this, [this] { return _finished.mostTaken(); });
    // The camera's directional shake has one point, which every kill's shake
    // moves: made now rather than at the first.
    if (!shakeCameraDirectionalStartingOffset) shakeCameraDirectionalStartingOffset = core::make<orb::util::OrbPoint>();
}

void Shake::stop(orb::OrbSprite* object) {
    for (const core::Ref<ShakeTween>& tween : tweens) {
        if (!tween->object.is(object)) continue;
        core::Ref<ShakeTween> found = tween;
        if (orb::OrbSprite* sprite = found->object.get()) placeAt(*sprite, *found->startingPosition);
        remove(*found);
        // A pass over the shakes gives back those it finds removed; between
        // passes nobody would, and the next shake would make a record.
        if (_current && _current->_visit.empty()) _current->_finished.giveBack(std::move(found));
        return;
    }
}

void Shake::shakeCameraDirectional(double angle) {
    if (shakeCameraDirectionalTtl <= 0) {
        orb::OrbCamera* camera = orb::OrbG::camera.get();
        const double x = camera ? camera->x : 0, y = camera ? camera->y : 0;
        // The point is ours alone: a kill's shake moves it instead of
        // allocating another.
        if (shakeCameraDirectionalStartingOffset)
            shakeCameraDirectionalStartingOffset->set(x, y);
        else
            shakeCameraDirectionalStartingOffset = core::make<orb::util::OrbPoint>(x, y);
    }
    shakeCameraDirectionalTtl = shakeCameraDirectionalTtlMax;
    shakeCameraDirectionalAngle = angle;
    shakeCameraDirectionalActive = true;
}

const core::Ref<core::Function>& Shake::shakeFunction() {
    // One for every caller: it holds nothing of its own. Made on first use
    // and never destroyed, so a tween that ends while the program ends can
    // still call it.
    static auto* function =
        new core::Ref<core::Function>(core::make<core::Function>([](std::span<const core::Value> args) {
            auto number = [&](size_t i, double fallback) {
                return i < args.size() && !args[i].isNull() ? args[i].asFloat() : fallback;
            };
            core::Ref<orb::OrbSprite> sprite = args.empty() ? nullptr : args[0].as<orb::OrbSprite>();
            if (!sprite) return core::Value();
            Callback onComplete;
            if (auto handler = args.size() > 4 ? args[4].as<core::Function>() : nullptr)
                onComplete = [handler] { handler->call(); };
            shake(sprite.get(), number(1, 1), number(2, 1), number(3, 0), std::move(onComplete));
            return core::Value();
        }));
    return *function;
}

void Shake::update() {
    orb::plugin::OrbPlugin::update();
    updateSpriteShakes();
    updateCameraShake();
}

void Shake::onStateSwitch() { endCameraShake(); }

void Shake::endCameraShake() {
    // The skip count would otherwise carry the last shake's step phase into
    // the next one, shifting its draws from the shared generator by a frame.
    shakeCameraDirectionalActive = false;
    shakeCameraDirectionalTtl = 0;
    shakeCameraDirectionalFrameskip = 0;
    shakeCameraDirectionalStartingOffset = nullptr;
}

void Shake::updateSpriteShakes() {
    // A copy, so that callbacks may start and stop shakes while it runs;
    // reused, so a step allocates nothing once warm.
    std::vector<core::Ref<ShakeTween>>& visit = _visit;
    visit.assign(tweens.begin(), tweens.end());
    for (const core::Ref<ShakeTween>& tween : visit) {
        if (tween->_removed) continue;
        orb::OrbSprite* sprite = tween->object.get();
        if (!sprite) {
            // Destroyed under the shake (a state switch): nothing to put back.
            remove(*tween);
            continue;
        }
        const bool running = tween->time + tween->delay > tween->elapsed || tween->time < 0;
        if (running) {
            if (tween->elapsed >= tween->delay) {
                const double intensity = tween->intensity;
                sprite->set_x(tween->startingPosition->x + Globals::randomFloat(-intensity, intensity));
                sprite->set_y(tween->startingPosition->y + Globals::randomFloat(-intensity, intensity));
            }
            tween->elapsed += orb::OrbG::elapsed;
        } else {
            remove(*tween);
            placeAt(*sprite, *tween->startingPosition);
            if (tween->onComplete) {
                const Callback onComplete = tween->onComplete;  // the callback may release the record
                onComplete();
            }
        }
    }
    // The visit's copies are the last holders of the shakes it finished.
    for (core::Ref<ShakeTween>& tween : visit)
        if (tween->_removed) _finished.giveBack(std::move(tween));
    visit.clear();
}

void Shake::updateCameraShake() {
    if (!shakeCameraDirectionalActive) return;
    orb::OrbCamera* camera = orb::OrbG::camera.get();
    if (shakeCameraDirectionalTtl > 0) {
        if (shakeCameraDirectionalFrameskip > 0) {
            --shakeCameraDirectionalFrameskip;
            return;
        }
        const double frameMs = frameMilliseconds ? frameMilliseconds() : orb::OrbG::elapsed * 1000;
        shakeCameraDirectionalTtl -= frameMs / 1000;
        const double m =
            shakeCameraDirectionalIntensity * shakeCameraDirectionalTtl * platform::system::Random::uniform();
        const double radians = shakeCameraDirectionalAngle * std::numbers::pi / 180;
        if (camera && shakeCameraDirectionalStartingOffset) {
            camera->x = shakeCameraDirectionalStartingOffset->x + std::cos(radians) * m;
            camera->y = shakeCameraDirectionalStartingOffset->y + std::sin(radians) * m;
        }
        shakeCameraDirectionalFrameskip = shakeCameraDirectionalFrameskipMax;
    } else if (shakeCameraDirectionalStartingOffset) {
        shakeCameraDirectionalActive = false;
        if (camera) {
            camera->x = shakeCameraDirectionalStartingOffset->x;
            camera->y = shakeCameraDirectionalStartingOffset->y;
        }
    }
}

void Shake::resetForTests() {
    tweens.clear();
    endCameraShake();
    shakeCameraDirectionalIntensity = 25;
    shakeCameraDirectionalAngle = 0;
    shakeCameraDirectionalFrameskipMax = 1;
    shakeCameraDirectionalTtlMax = 0.3;
    frameMilliseconds = nullptr;
}

}  // namespace utilities::plugins

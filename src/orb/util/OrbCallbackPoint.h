#pragma once
// A point that calls back whenever a coordinate is set: the tile map keeps
// its scale in one, the sprite group several. It is never pooled.

#include "orb/util/FunctionValue.h"
#include "orb/util/OrbPoint.h"

namespace orb::util {

class OrbCallbackPoint : public OrbPoint {
    CORE_CLASS(OrbCallbackPoint)
public:
    using Callback = FunctionValue<void(OrbPoint*)>;

    // With only the X callback, it is called for every change (it stands in
    // for the missing Y and XY callbacks).
    explicit OrbCallbackPoint(Callback setXCallback = nullptr, Callback setYCallback = nullptr,
                              Callback setXYCallback = nullptr);

    Callback _setXCallback;
    Callback _setYCallback;
    Callback _setXYCallback;

    void put() override {}
    // X, then Y, then the XY callback.
    OrbPoint& set(double x = 0, double y = 0) override;
    void destroy() override;
    double set_x(double value) override;
    double set_y(double value) override;
};

}  // namespace orb::util

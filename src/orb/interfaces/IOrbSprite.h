#pragma once

namespace orb::interfaces {

// What code that moves sprites without knowing their class needs of them.
class IOrbSprite {
public:
    virtual ~IOrbSprite() = default;
    virtual void reset(double x, double y) = 0;
    virtual void setPosition(double x = 0, double y = 0) = 0;
};

}  // namespace orb::interfaces

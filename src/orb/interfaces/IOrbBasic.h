#pragma once

#include <cstdint>
#include <string>

#include "orb/interfaces/IOrbDestroyable.h"

namespace orb::interfaces {

// The root object's contract, for engine objects that do not derive from
// orb::OrbBasic (particles). The flags are properties: read through the
// getters, written through the setters.
class IOrbBasic : public IOrbDestroyable {
public:
    virtual int32_t get_ID() const = 0;
    virtual int32_t set_ID(int32_t value) = 0;
    virtual bool get_active() const = 0;
    virtual bool set_active(bool value) = 0;
    virtual bool get_visible() const = 0;
    virtual bool set_visible(bool value) = 0;
    virtual bool get_alive() const = 0;
    virtual bool set_alive(bool value) = 0;
    virtual bool get_exists() const = 0;
    virtual bool set_exists(bool value) = 0;

    virtual void draw() = 0;
    virtual void update() = 0;
    virtual void kill() = 0;
    virtual void revive() = 0;
    virtual std::string toString() const = 0;
};

}  // namespace orb::interfaces

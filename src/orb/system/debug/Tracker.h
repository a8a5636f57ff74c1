#pragma once
// The window of a panel that follows one object through its class's tracker
// profile. It adds nothing to its base yet: the same parts, the same
// behaviour.

#include <optional>
#include <string>
#include <utility>

#include "orb/system/debug/Watch.h"

namespace orb::system::debug {

class Tracker : public Watch {
    CORE_CLASS(Tracker)
public:
    explicit Tracker(const std::string& title, core::Ref<platform::display::BitmapData> icon = nullptr,
                     double width = 0, double height = 0, bool resizable = true,
                     std::optional<platform::geom::Rectangle> bounds = std::nullopt, bool closable = false)
        : Watch(title, std::move(icon), width, height, resizable, bounds, closable) {}
};

}  // namespace orb::system::debug

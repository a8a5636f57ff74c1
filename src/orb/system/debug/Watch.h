#pragma once
// The window of a panel of watched values. It adds nothing to its
// base yet: the same parts, the same behaviour.

#include <optional>
#include <string>
#include <utility>

#include "orb/system/debug/Window.h"

namespace orb::system::debug {

class Watch : public Window {
    CORE_CLASS(Watch)
public:
    explicit Watch(const std::string& title, core::Ref<platform::display::BitmapData> icon = nullptr, double width = 0,
                   double height = 0, bool resizable = true,
                   std::optional<platform::geom::Rectangle> bounds = std::nullopt, bool closable = false)
        : Window(title, std::move(icon), width, height, resizable, bounds, closable) {}
};

}  // namespace orb::system::debug

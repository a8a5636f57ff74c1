#pragma once
// One row of the settings list: a caption that grows and brightens while the
// row is highlighted, an Int value, its default, and a function the value is
// handed to when a match starts. The base row holds no value; headings, choice
// rows and slider rows build on it.
//
// The row itself is an invisible 1 x 1 sprite; what is seen (the caption, and
// the option words or chunks of the kinds built on it) are its children, which
// follow its position and visibility. The children are members of the engine
// state current while the row is made (the menu state); the row owns them
// through its child list. The settings page owns the rows and moves them; the
// rows read no input.

#include <cstdint>
#include <functional>
#include <string>

#include "core/ClassInfo.h"
#include "utilities/extensionClasses/OrbSpriteWithChildren.h"

namespace orb::text {
class OrbText;
}

namespace states::menuSubStates {

class SettingsItem : public utilities::extensionClasses::OrbSpriteWithChildren {
    CORE_CLASS(SettingsItem)
public:
    using Execution = std::function<void(int32_t)>;

    SettingsItem(const std::string& caption, bool selectable, int32_t x = 0, int32_t y = 0, int32_t defaultValue = 0,
                 double selectedScale = 1.5);
    ~SettingsItem() override;

    std::string labelText;
    // Headings are not: the page never leaves its selection on them.
    bool selectable = false;
    core::Ref<orb::text::OrbText> label;
    // The list's horizontal margin, pixels.
    int32_t margins = 75;
    int32_t fontSize = 16;
    // The caption's scale while highlighted.
    double selectedScale = 1.5;
    int32_t defaultValue = 0;
    // What execute hands the value to; may be empty.
    Execution execution;

    virtual void select();
    virtual void deselect();
    virtual void leftPressed();
    virtual void rightPressed();
    virtual void setColor(int32_t color);
    virtual void setDefault();
    virtual void setValue(int32_t v);
    virtual int32_t getValue();
    virtual void execute();

protected:
    // Adds the child at its offset, puts it into the current engine state and
    // returns it.
    orb::OrbSprite& addChild(const core::Ref<orb::OrbSprite>& child, double x, double y);
    // Hands the value to the execution, if there is one.
    void executeWith(int32_t value);
    static void playSelectSound();
};

}  // namespace states::menuSubStates

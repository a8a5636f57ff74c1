#pragma once
// Events of the display list and the platform services. The type is a string
// ("enterFrame", "keyDown", ...); the Event constants name the common ones.

#include <cstdint>
#include <string>
#include <vector>

#include "core/Object.h"

namespace platform::events {

class EventDispatcher;

class Event {
public:
    static constexpr const char* ADDED = "added";
    static constexpr const char* ADDED_TO_STAGE = "addedToStage";
    static constexpr const char* REMOVED = "removed";
    static constexpr const char* REMOVED_FROM_STAGE = "removedFromStage";
    static constexpr const char* ENTER_FRAME = "enterFrame";
    static constexpr const char* RESIZE = "resize";
    static constexpr const char* ACTIVATE = "activate";
    static constexpr const char* DEACTIVATE = "deactivate";
    static constexpr const char* COMPLETE = "complete";
    static constexpr const char* SOUND_COMPLETE = "soundComplete";
    static constexpr const char* ID3 = "id3";
    static constexpr const char* CHANGE = "change";

    explicit Event(std::string type, bool bubbles = false) : type(std::move(type)), bubbles(bubbles) {}
    virtual ~Event() = default;

    std::string type;
    // Sent to a display object, a bubbling event then reaches each of its
    // ancestors up to the stage, nearest first.
    bool bubbles = false;
    // The dispatcher the event was sent to and the one whose listeners run now
    // (raw: both outlive the dispatch).
    EventDispatcher* target = nullptr;
    EventDispatcher* currentTarget = nullptr;
};

class FocusEvent : public Event {
public:
    static constexpr const char* FOCUS_IN = "focusIn";
    static constexpr const char* FOCUS_OUT = "focusOut";
    using Event::Event;
};

class KeyboardEvent : public Event {
public:
    static constexpr const char* KEY_DOWN = "keyDown";
    static constexpr const char* KEY_UP = "keyUp";
    KeyboardEvent(std::string type, uint32_t charCode, uint32_t keyCode)
        : Event(std::move(type)), charCode(charCode), keyCode(keyCode) {}
    uint32_t charCode = 0;  // the character the key types, 0 for none
    uint32_t keyCode = 0;   // the key in the key-code table (platform/ui/Keyboard.h)
    uint32_t keyLocation = 0;
    bool altKey = false, ctrlKey = false, shiftKey = false;
};

class JoystickEvent : public Event {
public:
    static constexpr const char* AXIS_MOVE = "axisMove";
    static constexpr const char* BUTTON_DOWN = "buttonDown";
    static constexpr const char* BUTTON_UP = "buttonUp";
    static constexpr const char* HAT_MOVE = "hatMove";
    static constexpr const char* DEVICE_ADDED = "deviceAdded";
    static constexpr const char* DEVICE_REMOVED = "deviceRemoved";
    using Event::Event;
    int32_t device = 0;          // joystick index
    int32_t id = 0;              // button, axis or hat index
    double x = 0, y = 0, z = 0;  // axis value in -1..1 (axisMove: x), hat direction (-1, 0, 1 per axis)
    // axisMove: the device's current value of every axis, by axis index, so a
    // listener sees the whole stick (both of its axes) in one event.
    std::vector<double> axis;
};

// The pointer (a mouse, or what the device has instead) as the display list
// sees it. Each event goes to the object under the pointer (see
// Stage::pointerMoved) and bubbles up to the stage.
class MouseEvent : public Event {
public:
    static constexpr const char* MOUSE_DOWN = "mouseDown";
    static constexpr const char* MOUSE_UP = "mouseUp";
    static constexpr const char* MOUSE_MOVE = "mouseMove";
    // The pointer came onto an object, or left it (its target is the object).
    static constexpr const char* MOUSE_OVER = "mouseOver";
    static constexpr const char* MOUSE_OUT = "mouseOut";
    MouseEvent(std::string type, double stageX, double stageY, bool buttonDown)
        : Event(std::move(type), true), stageX(stageX), stageY(stageY), buttonDown(buttonDown) {}
    // The pointer in the target's own coordinates, and on the stage.
    double localX = 0, localY = 0;
    double stageX = 0, stageY = 0;
    // Whether the main button is held.
    bool buttonDown = false;
};

class IOErrorEvent : public Event {
public:
    static constexpr const char* IO_ERROR = "ioError";
    IOErrorEvent(std::string type, std::string text) : Event(std::move(type)), text(std::move(text)) {}
    std::string text;
};

}  // namespace platform::events

/*
 * Keeps a platform text field in step with a game object, so that moving, hiding, killing or
 * resizing the object acts on the field itself. The constructor chooses a camera but leaves the
 * field off its canvas; draw adds it on the first pass, or set_camera does so earlier, and
 * _addedToDisplay records which has happened. From then on draw only recomputes position and
 * visibility. The bitmap side inherited from the base is used when the picture is read, through
 * calcFrame and regenGraphics.
 */
#include "orb/text/OrbTextField.h"

#include "core/Number.h"
#include "orb/OrbCamera.h"
#include "orb/OrbG.h"
#include "orb/system/frontEnds/BitmapFrontEnd.h"
#include "orb/util/OrbPoint.h"
#include "orb/util/loaders/CachedGraphics.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"

namespace orb::text {

OrbTextField::OrbTextField(double x, double y, int32_t width, const std::string& text, int32_t size, bool embedded,
                           OrbCamera* camera)
    : OrbText(TextDeferred{}) {
    _addedToDisplay = false;
    constructText(x, y, width, text, size, embedded);
    set_height(text.empty() ? 1 : _textField->get_textHeight() + 4);
    // These follow constructText because a positive width turns wrapping on there.
    _textField->set_multiline(false);
    _textField->set_wordWrap(false);
    // Assigned directly, not through set_camera, so the field joins no canvas until draw finds
    // _addedToDisplay false.
    _camera = camera ? core::Ref<OrbCamera>(camera) : OrbG::camera;
    dirty = false;
}

void OrbTextField::destroy() {
    // The field must leave its parent before the base destroy, which drops the reference to it.
    if (_textField) {
        if (platform::display::DisplayObjectContainer* parent = _textField->get_parent())
            parent->removeChild(_textField.get());
    }
    _camera = nullptr;
    OrbText::destroy();
}

// The display list shows the field whether or not draw runs, so hiding the object has to reach the
// field too; kill and revive rely on this.
bool OrbTextField::set_visible(bool value) {
    if (_textField) _textField->set_visible(value);
    return OrbBasic::set_visible(value);
}

void OrbTextField::kill() {
    set_visible(false);
    OrbBasic::kill();
}

void OrbTextField::revive() {
    set_visible(true);
    OrbBasic::revive();
}

void OrbTextField::draw() {
    if (!_camera || !_textField) return;
    if (!_addedToDisplay) {
        _camera->canvas->addChild(_textField);
        _addedToDisplay = true;
        updateFormat(*_defaultFormat);
    }
    _textField->set_visible(_camera->visible && _camera->exists && isOnScreen(_camera.get()));
    // With x 100, scroll 40, scroll factor 0.5 and offset 3, the field lands at 100 - 20 - 3 = 77.
    _point->set_x(x - _camera->scroll->x * scrollFactor->x - offset->x);
    _point->set_y(y - _camera->scroll->y * scrollFactor->y - offset->y);
    _textField->set_x(_point->x);
    _textField->set_y(_point->y);
}

double OrbTextField::set_height(double value) {
    OrbObject::set_height(value);
    // Passes on the stored height, not the argument, so field and object agree on whatever
    // OrbObject kept.
    if (_textField) _textField->set_height(height);
    return height;
}

core::Ref<OrbCamera> OrbTextField::set_camera(const core::Ref<OrbCamera>& value) {
    // The current camera returns early even when the field is not yet on its canvas; the first
    // draw adds it then.
    if (value == _camera) return value;
    if (value) {
        if (_textField) value->canvas->addChild(_textField);
        _addedToDisplay = true;
    } else if (_camera) {
        if (_textField)
            if (platform::display::DisplayObjectContainer* parent = _textField->get_parent())
                parent->removeChild(_textField.get());
        _addedToDisplay = false;
    }
    _camera = value;
    return value;
}

platform::display::BitmapData* OrbTextField::get_pixels() const {
    // Reading the picture renders it: the draw path never does.
    const_cast<OrbTextField*>(this)->calcFrame(true);
    return OrbText::get_pixels();
}

double OrbTextField::set_alpha(double value) {
    value = value < 0 ? 0 : (value > 1 ? 1 : value);
    alpha = value;
    if (_textField) _textField->set_alpha(value);
    return value;
}

void OrbTextField::regenGraphics() {
    if (!cachedGraphics || !cachedGraphics->bitmap || !_textField) return;
    const int32_t oldWidth = cachedGraphics->bitmap->get_width();
    const int32_t oldHeight = cachedGraphics->bitmap->get_height();
    const double newWidth = _textField->get_width() + _widthInc;
    const double newHeight = _textField->get_height() + _heightInc;
    // An unchanged size only clears the bitmap, so the last render does not show under the next
    // one.
    if (newWidth == oldWidth && newHeight == oldHeight) {
        cachedGraphics->bitmap->fillRect(_flashRect, 0);
        return;
    }
    // The new picture's height reaches the field through set_height.
    replacePicture(newWidth, newHeight);
}

CORE_DEFINE_CLASS(OrbTextField, "orb.text.OrbTextField", OrbText,
                  [](core::ClassInfo& c) { c.field("_addedToDisplay", &OrbTextField::_addedToDisplay); })

}  // namespace orb::text

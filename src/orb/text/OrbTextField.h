#pragma once
// A text object whose platform text field is shown on the display list, in
// the canvas of one camera, instead of being rendered into a bitmap: the
// platform draws the field itself every frame, so changes of text and
// format appear without a render. Each draw places the field where the
// object stands on that camera and shows it only when the object is on
// screen. The field is one line.
//
// The field joins the camera's canvas at the first draw (or set_camera) and
// leaves it at destroy or set_camera(null). The text object's bitmap still
// exists and is rendered only at construction (for a non-empty text) and
// when `pixels` is read.

#include <cstdint>
#include <string>

#include "core/ClassInfo.h"
#include "orb/text/OrbText.h"

namespace orb::text {

class OrbTextField : public OrbText {
    CORE_CLASS(OrbTextField)
public:
    // The camera defaults to OrbG::camera.
    explicit OrbTextField(double x = 0, double y = 0, int32_t width = 0, const std::string& text = "", int32_t size = 8,
                          bool embedded = true, OrbCamera* camera = nullptr);

    // The camera whose canvas holds the field.
    core::Ref<OrbCamera> _camera;
    bool _addedToDisplay = false;

    void destroy() override;
    void kill() override;
    void revive() override;
    // Places the field on the camera; draws nothing into a bitmap.
    void draw() override;
    bool set_visible(bool value) override;
    double set_height(double value) override;
    core::Ref<OrbCamera> get_camera() const override { return _camera; }
    core::Ref<OrbCamera> set_camera(const core::Ref<OrbCamera>& value) override;
    void stamp(OrbSprite&, int32_t = 0, int32_t = 0) override {}
    bool pixelsOverlapPoint(util::OrbPoint&, int32_t = 0xFF, OrbCamera* = nullptr) override { return false; }
    bool isSimpleRender() const override { return true; }
    // Renders the text into the bitmap first.
    platform::display::BitmapData* get_pixels() const override;
    platform::display::BitmapData* set_pixels(const core::Ref<platform::display::BitmapData>& pixels) override {
        return pixels.get();
    }
    // The sprite's and the field's alpha; no render.
    double set_alpha(double value) override;
    // Sizes the bitmap to the field's own height, not its text's.
    void regenGraphics() override;
};

}  // namespace orb::text

#pragma once
// The engine's drawable object: a positioned object that shows one frame of a
// picture at a time.
//
// The picture is never the sprite's: the sprite holds one graphics-cache
// entry and counts itself in the entry's use count (set_cachedGraphics), the
// frame grid is its own Region, and its frames come from the entry's
// tile-sheet data, shared by every sprite that loads the picture the same
// way. Drawing appends the current frame's tile to each camera's draw stack
// (OrbSpriteDraw.cpp); a private copy of the frame's pixels is made only when
// asked for (OrbSpritePixels.cpp). Picture loading is in OrbSpriteLoad.cpp.
//
// The sprite owns its animation controller, its frame pixels and its points;
// it is destroyed explicitly, which gives back its count on the entry.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// OrbObject's inline constructor destroys its camera list: the list class
// must be complete wherever the object is.
#include "orb/OrbCamera.h"
#include "orb/OrbObject.h"
#include "orb/interfaces/IOrbSprite.h"
#include "orb/system/frontEnds/BitmapFrontEnd.h"
#include "platform/display/BlendMode.h"
#include "platform/geom/ColorTransform.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

namespace platform::display {
class BitmapData;
}
namespace orb::animation {
class OrbAnimationController;
}
namespace orb::system::layer {
class Region;
}
namespace orb::system::layer::frames {
class OrbFrame;
class OrbSpriteFrames;
}  // namespace orb::system::layer::frames
namespace orb::util::loaders {
class CachedGraphics;
}

namespace orb {

class OrbSprite : public OrbObject, public interfaces::IOrbSprite {
    CORE_CLASS(OrbSprite)
public:
    using Graphic = system::frontEnds::BitmapFrontEnd::Graphic;
    using Key = std::optional<std::string>;
    using OrbFrame = system::layer::frames::OrbFrame;
    using BlendMode = std::optional<platform::display::BlendMode>;

    // The flips to apply when facing one direction.
    struct FlipRecord {
        bool x = false;
        bool y = false;
    };

    // Tile-sheet blend bits of the blend modes that batches draw.
    static constexpr int32_t BLEND_ADD = 0x10000;
    static constexpr int32_t BLEND_MULTIPLY = 0x20000;
    static constexpr int32_t BLEND_SCREEN = 0x40000;

    // With a graphic, loads it with every other argument at its default.
    explicit OrbSprite(double x = 0, double y = 0, const Graphic& graphic = nullptr);
    ~OrbSprite() override;

    core::Ref<animation::OrbAnimationController> animation;
    // A private copy of the current frame's pixels, made on request.
    core::Ref<platform::display::BitmapData> framePixels;
    bool antialiasing = false;
    // The frame, flips or colour changed since framePixels was made.
    bool dirty = true;
    // Written only by set_color: the colour is not white.
    bool isColored = false;
    // Written through set_frame.
    core::Ref<OrbFrame> frame;
    int32_t frameWidth = 0;
    int32_t frameHeight = 0;
    int32_t frames = 0;
    core::Ref<system::layer::Region> region;
    core::Ref<system::layer::frames::OrbSpriteFrames> framesData;
    // Written through set_cachedGraphics.
    core::Ref<util::loaders::CachedGraphics> cachedGraphics;
    // Degrees between neighbouring frames of a prerotated sheet; 0 otherwise.
    double bakedRotationAngle = 0;
    // Written through set_alpha, in [0, 1].
    double alpha = 1;
    // Written through set_facing: one of the direction bits.
    int32_t facing = OrbObject::RIGHT;
    // Written through set_flipX and set_flipY.
    bool flipX = false;
    bool flipY = false;
    // Pivot of rotation and scaling, from the frame's top-left corner.
    core::Ref<util::OrbPoint> origin;
    // The picture is drawn at the position minus offset.
    core::Ref<util::OrbPoint> offset;
    core::Ref<util::OrbPoint> scale;
    // Written through set_blend; none draws normally.
    BlendMode blend;
    // Written through set_color: 24-bit RGB.
    int32_t color = 0xFFFFFF;
    // Applied to the frame pixels only; none until the sprite is first made
    // non-white or non-opaque.
    std::optional<platform::geom::ColorTransform> colorTransform;
    bool useColorTransform = false;
    double _red = 1;
    double _green = 1;
    double _blue = 1;
    int32_t _facingHorizontalMult = 1;
    int32_t _facingVerticalMult = 1;
    int32_t _blendInt = 0;
    platform::geom::Point _flashPoint;
    // (0, 0, frameWidth, frameHeight).
    platform::geom::Rectangle _flashRect;
    // (0, 0) and the size of the entry's bitmap.
    platform::geom::Rectangle _flashRect2;
    const platform::geom::Point _flashPointZero;
    platform::geom::Matrix _matrix;
    double _halfWidth = 0;
    double _halfHeight = 0;
    double _sinAngle = 0;
    double _cosAngle = 1;
    bool _angleChanged = false;
    std::map<int32_t, FlipRecord> _facingFlip;

    void destroy() override;
    // Motion, then the animation.
    void update() override;
    void draw() override;
    void initVars() override;
    bool isOnScreen(OrbCamera* camera = nullptr) override;
    double set_angle(double value) override;
    void reset(double x, double y) override { OrbObject::reset(x, y); }
    void setPosition(double x = 0, double y = 0) override { OrbObject::setPosition(x, y); }

    virtual core::Ref<OrbSprite> clone(core::Ref<OrbSprite> target = nullptr);
    // The same picture, frame grid, frame size and animations as source.
    virtual OrbSprite* loadGraphicFromSprite(OrbSprite& source);
    // A sheet of still frames (or square frames as tall as the picture when
    // animated and no size is given). Raises core::Error when the cache
    // yields no entry for the graphic.
    virtual OrbSprite* loadGraphic(const Graphic& graphic, bool animated = false, int32_t width = 0, int32_t height = 0,
                                   bool unique = false, const Key& key = std::nullopt);
    // A prerotated sheet of `rotations` turned copies; null (with the size
    // already changed) for a graphic that cannot name its sheet.
    virtual OrbSprite* loadRotatedGraphic(const Graphic& graphic, int32_t rotations = 16, int32_t brushFrame = -1,
                                          bool antialiasing = false, bool autoBuffer = false,
                                          const Key& key = std::nullopt);
    // data is a TexturePackerData or a cache entry that carries one; null
    // for anything else.
    virtual OrbSprite* loadGraphicFromTexture(core::Object* data, bool unique = false,
                                              const Key& frameName = std::nullopt);
    virtual OrbSprite* loadRotatedGraphicFromTexture(core::Object* data, const std::string& image,
                                                     int32_t rotations = 16, bool antialiasing = false,
                                                     bool autoBuffer = false);
    virtual OrbSprite* makeGraphic(int32_t width, int32_t height, int32_t color = static_cast<int32_t>(0xFFFFFFFF),
                                   bool unique = false, const Key& key = std::nullopt);
    virtual void resetSize();
    virtual void resetFrameSize();
    virtual void resetSizeFromFrame();
    virtual void setGraphicSize(int32_t width = 0, int32_t height = 0);
    virtual void updateHitbox();
    virtual void resetHelpers();
    virtual void stamp(OrbSprite& brush, int32_t x = 0, int32_t y = 0);
    virtual void drawFrame(bool force = false);
    virtual void centerOffsets(bool adjustPosition = false);
    virtual void centerOrigin();
    // The positions come from the point pool and belong to the caller.
    virtual std::optional<std::vector<core::Ref<util::OrbPoint>>> replaceColor(int32_t color, int32_t newColor,
                                                                               bool fetchPositions = false);
    virtual void setColorTransform(double redMultiplier = 1, double greenMultiplier = 1, double blueMultiplier = 1,
                                   double alphaMultiplier = 1, double redOffset = 0, double greenOffset = 0,
                                   double blueOffset = 0, double alphaOffset = 0);
    virtual void updateColorTransform();
    virtual bool pixelsOverlapPoint(util::OrbPoint& point, int32_t mask = 0xFF, OrbCamera* camera = nullptr);
    virtual void calcFrame(bool updatePixels = false);
    virtual void updateFrameData();
    virtual platform::display::BitmapData* getOrbFrameBitmapData();
    virtual core::Ref<util::OrbPoint> getGraphicMidpoint(core::Ref<util::OrbPoint> point = nullptr);
    virtual void resetFrameBitmapDatas();
    // Drawn without trigonometry: unturned (or prerotated) and unscaled.
    virtual bool isSimpleRender() const;
    virtual void setFacingFlip(int32_t direction, bool flipX, bool flipY);
    virtual platform::display::BitmapData* get_pixels() const;
    virtual platform::display::BitmapData* set_pixels(const core::Ref<platform::display::BitmapData>& pixels);
    virtual OrbFrame* set_frame(const core::Ref<OrbFrame>& value);
    virtual int32_t set_facing(int32_t direction);
    virtual double set_alpha(double alpha);
    virtual int32_t set_color(int32_t color);
    virtual BlendMode set_blend(BlendMode value);
    virtual util::loaders::CachedGraphics* set_cachedGraphics(const core::Ref<util::loaders::CachedGraphics>& value);
    virtual bool set_flipX(bool value);
    virtual bool set_flipY(bool value);

    // The tile-sheet blend bits of a blend mode.
    static int32_t blendFlag(const BlendMode& mode);

protected:
    // Start values only, for subclasses, which end their own constructor
    // with construct (and load their picture after it).
    explicit OrbSprite(Deferred);

private:
    // Brings framePixels in line with the frame, flips and colour transform.
    void updateFramePixels();
    // The sprite needs a picture for what follows; raises core::Error
    // naming the operation when it has none.
    void requirePicture(const char* operation) const;
};

}  // namespace orb

#pragma once
// A sprite that carries a group of sprites and transforms them relative to
// itself: moving, turning, fading, flipping, tinting or showing the sprite
// group does the same to every member that exists (by the difference, for
// position and angle; by the ratio, for alpha). It draws nothing of its own:
// its update and draw are those of its inner group, plus its own motion,
// which carries the members along. The overlap tests treat it as its inner
// group (collision type SPRITEGROUP).
//
// The sprite group owns its inner group (and through it the members) and its
// four callback points (offset, origin, scale, scroll factor: setting one
// copies it to every member). It has none of a sprite's picture: the
// picture operations return it unchanged or do nothing, and its width and
// height are those of the box around its members.
//
// OrbTypedSpriteGroup<OrbSprite> is the sprite group proper (reflected as
// "orb.group.OrbTypedSpriteGroup"); OrbTypedSpriteGroup<T> holds only T
// members; OrbSpriteGroup is the one of OrbSprites.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/ClassInfo.h"
#include "orb/OrbSprite.h"
#include "orb/group/OrbTypedGroup.h"
#include "orb/util/OrbPoint.h"

namespace orb::group {

template <class T = OrbSprite>
class OrbTypedSpriteGroup;

template <>
class OrbTypedSpriteGroup<OrbSprite> : public OrbSprite {
    CORE_CLASS(OrbTypedSpriteGroup)
public:
    using Group = OrbTypedGroup<OrbBasic>;

    explicit OrbTypedSpriteGroup(double x = 0, double y = 0, int32_t maxSize = 0);

    core::Ref<Group> group;
    // True only while setPosition writes the group's own x and y.
    bool _skipTransformChildren = false;
    // The members as sprites: the inner group's own slots (null once destroyed).
    std::vector<core::Ref<OrbBasic>>* _sprites = nullptr;

    // The member in slot i as a sprite, or null.
    OrbSprite* spriteAt(size_t index) const;

    // Every existing member gets the value through the function; nothing
    // while the inner group is not made yet.
    template <class V>
    void transformChildren(void (*function)(OrbSprite&, V), V value);
    // Each existing member gets each function with its value, in order.
    virtual void multiTransformChildren(const std::vector<void (*)(OrbSprite&, double)>& functions,
                                        const std::vector<double>& values);

    // Member operations, passed to the inner group. add offsets the sprite by
    // the group's position and alpha and gives it the group's scroll factor
    // and camera list; a member made by recycle joins without that.
    virtual core::Ref<OrbSprite> add(const core::Ref<OrbSprite>& sprite);
    virtual core::Ref<OrbSprite> recycle(const core::ClassInfo* objectClass = nullptr,
                                         const std::vector<core::Value>& constructorArgs = {}, bool force = false);
    virtual core::Ref<OrbSprite> remove(const core::Ref<OrbSprite>& sprite, bool splice = false);
    virtual core::Ref<OrbSprite> replace(const core::Ref<OrbSprite>& oldSprite, const core::Ref<OrbSprite>& newSprite);
    virtual void sort(const Group::Comparator& comparator, int32_t order = util::OrbSort::ASCENDING);
    virtual void setAll(const std::string& propertyName, const core::Value& value, bool recurse = true);
    virtual void callAll(const std::string& functionName, const std::vector<core::Value>& args = {},
                         bool recurse = true);
    virtual core::Ref<OrbBasic> getFirstAvailable(const core::ClassInfo* objectClass = nullptr,
                                                  bool force = false) const;
    virtual int32_t getFirstNull() const;
    virtual core::Ref<OrbBasic> getFirstExisting() const;
    virtual core::Ref<OrbBasic> getFirstAlive() const;
    virtual core::Ref<OrbBasic> getFirstDead() const;
    virtual int32_t countLiving() const;
    virtual int32_t countDead() const;
    virtual core::Ref<OrbBasic> getRandom(int32_t startIndex = 0, int32_t endIndex = 0) const;
    virtual void forEach(const Group::Visitor& function);
    virtual void forEachAlive(const Group::Visitor& function);
    virtual void forEachDead(const Group::Visitor& function);
    virtual void forEachExists(const Group::Visitor& function);
    virtual void forEachOfType(const core::ClassInfo& objectClass, const Group::Visitor& function);
    virtual void clear();
    virtual int32_t get_length() const;
    virtual int32_t get_maxSize() const;
    virtual int32_t set_maxSize(int32_t size);
    virtual std::vector<core::Ref<OrbBasic>>& get_members() const;

    // The transforms, each given a member and a value.
    static void xTransform(OrbSprite& sprite, double dx) { sprite.set_x(sprite.x + dx); }
    static void yTransform(OrbSprite& sprite, double dy) { sprite.set_y(sprite.y + dy); }
    static void angleTransform(OrbSprite& sprite, double da) { sprite.set_angle(sprite.angle + da); }
    static void alphaTransform(OrbSprite& sprite, double factor) { sprite.set_alpha(sprite.alpha * factor); }
    static void facingTransform(OrbSprite& sprite, int32_t v) { sprite.set_facing(v); }
    static void flipXTransform(OrbSprite& sprite, bool v) { sprite.set_flipX(v); }
    static void flipYTransform(OrbSprite& sprite, bool v) { sprite.set_flipY(v); }
    static void movesTransform(OrbSprite& sprite, bool v) { sprite.set_moves(v); }
    static void pixelPerfectTransform(OrbSprite& sprite, bool v) { sprite.set_pixelPerfectRender(v); }
    static void gColorTransform(OrbSprite& sprite, int32_t v) { sprite.set_color(v); }
    static void blendTransform(OrbSprite& sprite, BlendMode v) { sprite.set_blend(v); }
    static void immovableTransform(OrbSprite& sprite, bool v) { sprite.set_immovable(v); }
    static void visibleTransform(OrbSprite& sprite, bool v) { sprite.set_visible(v); }
    static void activeTransform(OrbSprite& sprite, bool v) { sprite.set_active(v); }
    static void solidTransform(OrbSprite& sprite, bool v) { sprite.set_solid(v); }
    static void aliveTransform(OrbSprite& sprite, bool v) { sprite.set_alive(v); }
    static void existsTransform(OrbSprite& sprite, bool v) { sprite.set_exists(v); }
    static void camerasTransform(OrbSprite& sprite, core::Ref<OrbCameraList> v) { sprite.set_cameras(v); }
    static void offsetTransform(OrbSprite& sprite, util::OrbPoint* p) { sprite.offset->set(p->x, p->y); }
    static void originTransform(OrbSprite& sprite, util::OrbPoint* p) { sprite.origin->set(p->x, p->y); }
    static void scaleTransform(OrbSprite& sprite, util::OrbPoint* p) { sprite.scale->set(p->x, p->y); }
    static void scrollFactorTransform(OrbSprite& sprite, util::OrbPoint* p) { sprite.scrollFactor->set(p->x, p->y); }

    // The callbacks of the four points.
    virtual void offsetCallback(util::OrbPoint* point);
    virtual void originCallback(util::OrbPoint* point);
    virtual void scaleCallback(util::OrbPoint* point);
    virtual void scrollFactorCallback(util::OrbPoint* point);

    // Of the root object.
    void destroy() override;
    void kill() override;
    void revive() override;
    void update() override;
    void draw() override;
    bool set_visible(bool value) override;
    bool set_active(bool value) override;
    bool set_exists(bool value) override;
    bool set_alive(bool value) override;
    // Of the object.
    void initVars() override;
    bool overlapsPoint(util::OrbPoint& point, bool inScreenSpace = false, OrbCamera* camera = nullptr) override;
    void reset(double x, double y) override;
    bool isOnScreen(OrbCamera* camera = nullptr) override;
    void setPosition(double x = 0, double y = 0) override;
    double set_x(double value) override;
    double set_y(double value) override;
    double set_width(double value) override { return value; }
    double set_height(double value) override { return value; }
    double get_width() const override;
    double get_height() const override;
    bool set_solid(bool value) override;
    double set_angle(double value) override;
    bool set_moves(bool value) override;
    bool set_immovable(bool value) override;
    core::Ref<OrbCameraList> set_cameras(const core::Ref<OrbCameraList>& value) override;
    bool set_pixelPerfectRender(bool value) override;
    // Of the sprite: a sprite group has no picture of its own.
    core::Ref<OrbSprite> clone(core::Ref<OrbSprite> target = nullptr) override;
    OrbSprite* loadGraphicFromSprite(OrbSprite& source) override;
    OrbSprite* loadGraphic(const Graphic& graphic, bool animated = false, int32_t width = 0, int32_t height = 0,
                           bool unique = false, const Key& key = std::nullopt) override;
    OrbSprite* loadRotatedGraphic(const Graphic& graphic, int32_t rotations = 16, int32_t brushFrame = -1,
                                  bool antialiasing = false, bool autoBuffer = false,
                                  const Key& key = std::nullopt) override;
    OrbSprite* loadGraphicFromTexture(core::Object* data, bool unique = false,
                                      const Key& frameName = std::nullopt) override;
    OrbSprite* loadRotatedGraphicFromTexture(core::Object* data, const std::string& image, int32_t rotations = 16,
                                             bool antialiasing = false, bool autoBuffer = false) override;
    OrbSprite* makeGraphic(int32_t width, int32_t height, int32_t color = static_cast<int32_t>(0xFFFFFFFF),
                           bool unique = false, const Key& key = std::nullopt) override;
    void resetHelpers() override {}
    void stamp(OrbSprite&, int32_t = 0, int32_t = 0) override {}
    std::optional<std::vector<core::Ref<util::OrbPoint>>> replaceColor(int32_t color, int32_t newColor,
                                                                       bool fetchPositions = false) override;
    void updateColorTransform() override {}
    bool pixelsOverlapPoint(util::OrbPoint& point, int32_t mask = 0xFF, OrbCamera* camera = nullptr) override;
    void calcFrame(bool = false) override {}
    void updateFrameData() override {}
    platform::display::BitmapData* get_pixels() const override { return nullptr; }
    platform::display::BitmapData* set_pixels(const core::Ref<platform::display::BitmapData>& pixels) override {
        return pixels.get();
    }
    OrbFrame* set_frame(const core::Ref<OrbFrame>& value) override { return value.get(); }
    int32_t set_facing(int32_t direction) override;
    double set_alpha(double alpha) override;
    int32_t set_color(int32_t color) override;
    BlendMode set_blend(BlendMode value) override;
    bool set_flipX(bool value) override;
    bool set_flipY(bool value) override;

protected:
    // The sprite group of a typed subclass, over an inner group of its type.
    OrbTypedSpriteGroup(double x, double y, core::Ref<Group> inner);

private:
    // The length of the box around the members along x or y.
    double extent(bool horizontal) const;
    // Members by the sprite group's own rules: each one not null, existing
    // and visible is asked until one answers true.
    template <class Ask>
    bool anyVisibleMember(Ask ask) const;
};

template <class V>
void OrbTypedSpriteGroup<OrbSprite>::transformChildren(void (*function)(OrbSprite&, V), V value) {
    if (!group || !_sprites) return;
    // The size is read afresh after every call: a member may change it.
    for (size_t i = 0; i < _sprites->size(); ++i) {
        OrbSprite* sprite = spriteAt(i);
        if (!sprite || !sprite->exists) continue;
        core::Ref<OrbSprite> keep(sprite);
        function(*sprite, value);
    }
}

// A sprite group that holds only T members.
template <class T>
class OrbTypedSpriteGroup : public OrbTypedSpriteGroup<OrbSprite> {
public:
    explicit OrbTypedSpriteGroup(double x = 0, double y = 0, int32_t maxSize = 0)
        : OrbTypedSpriteGroup<OrbSprite>(x, y, core::make<OrbTypedGroup<T>>(maxSize)) {}

    T* memberAt(size_t index) const { return dynamic_cast<T*>(spriteAt(index)); }
};

}  // namespace orb::group

#pragma once
// The engine object that has a place in the world: a box (x, y, width,
// height), a rotation angle, linear and angular motion integrated once per
// update step, the bookkeeping of collisions (touching flags, allowed
// directions, mass, elasticity, immovability), health, a scroll factor and
// the cameras that show it. Every sprite, text, tile map and sprite group is
// one.
//
// Position, size and angle change only through the virtual setters, which
// subclasses override (a sprite group moves its members). The object owns its
// seven pooled points and gives them back in destroy; it refers to its
// cameras without owning them.
//
// Construction. A constructor cannot reach a subclass's overrides, yet the
// object places itself through its virtual setters and then runs the virtual
// initVars, which subclasses extend or replace. So a subclass constructs its
// base with the Deferred tag (start values only) and ends its own public
// constructor with `construct(x, y, width, height)`, which then runs the most
// derived setters and initVars. OrbObject's public constructor does the same
// for a plain object.

#include <cstdint>
#include <string>

#include "core/ClassInfo.h"
#include "orb/OrbBasic.h"
// The camera list is complete here: the inline constructor must be able to
// drop the object's list.
#include "orb/OrbCamera.h"
#include "orb/util/OrbPoint.h"
#include "orb/util/OrbRect.h"

namespace orb {

class OrbObject : public OrbBasic {
    CORE_CLASS(OrbObject)
public:
    // Direction flags, combined as bit sets in touching, wasTouching,
    // allowCollisions and a sprite's facing.
    static constexpr int32_t LEFT = 0x0001;
    static constexpr int32_t RIGHT = 0x0010;
    static constexpr int32_t UP = 0x0100;
    static constexpr int32_t DOWN = 0x1000;
    static constexpr int32_t NONE = 0;
    static constexpr int32_t CEILING = UP;
    static constexpr int32_t FLOOR = DOWN;
    static constexpr int32_t WALL = LEFT | RIGHT;
    static constexpr int32_t ANY = LEFT | RIGHT | UP | DOWN;

    // The slack separation adds to the largest overlap it resolves.
    static double SEPARATE_BIAS;
    // Scratch boxes of separation, taken from the pool once and kept.
    static core::Ref<util::OrbRect> _firstSeparateOrbRect;
    static core::Ref<util::OrbRect> _secondSeparateOrbRect;

    explicit OrbObject(double x = 0, double y = 0, double width = 0, double height = 0);

    // Left and top edges in world units (set_x, set_y).
    double x = 0;
    double y = 0;
    // The box (get_width / set_width, get_height / set_height).
    double width = 0;
    double height = 0;
    // Kept for the drawing; the object itself never reads it
    // (set_pixelPerfectRender).
    bool pixelPerfectRender = true;
    // Degrees (set_angle).
    double angle = 0;
    // When false, update leaves the motion alone (set_moves).
    bool moves = true;
    // Separation never moves this object (set_immovable).
    bool immovable = false;
    // Share of the camera scroll that moves the object on screen.
    core::Ref<util::OrbPoint> scrollFactor;
    // Units per second.
    core::Ref<util::OrbPoint> velocity;
    // Units per second squared.
    core::Ref<util::OrbPoint> acceleration;
    // Deceleration per axis, applied only while that axis has no acceleration.
    core::Ref<util::OrbPoint> drag;
    // Speed limit per axis; 0 means none.
    core::Ref<util::OrbPoint> maxVelocity;
    // Position at the start of the current update step.
    core::Ref<util::OrbPoint> last;
    double mass = 1.0;
    double elasticity = 0;
    // Degrees per second, degrees per second squared.
    double angularVelocity = 0;
    double angularAcceleration = 0;
    // Applied only while angularAcceleration is 0.
    double angularDrag = 0;
    // 0 means no limit.
    double maxAngular = 10000;
    double health = 1.0;
    // Contacts found by separation in the current step.
    int32_t touching = NONE;
    // touching as it stood at the end of the previous step.
    int32_t wasTouching = NONE;
    // Sides on which the object accepts collisions.
    int32_t allowCollisions = ANY;
    // A rider standing on a moving immovable object is carried along x.
    bool collisonXDrag = true;
    // Scratch point for screen positions.
    core::Ref<util::OrbPoint> _point;
    // The object's own camera list; null means the default cameras.
    core::Ref<OrbCameraList> _cameras;

    void destroy() override;
    // Saves last, integrates the motion when the object moves, and rolls
    // touching into wasTouching.
    void update() override;
    void draw() override {}

    virtual void initVars();
    // Four fresh pooled motion points; the old ones are not given back.
    virtual void initMotionVars();
    virtual void updateMotion();
    // Overlaps the world bounds strictly on both axes.
    virtual bool inWorldBounds();
    // The position on the camera's view (OrbG::camera when null), written
    // into `point`, or into a fresh pooled point that the caller then owns.
    virtual core::Ref<util::OrbPoint> getScreenXY(util::OrbPoint* point = nullptr, OrbCamera* camera = nullptr);
    virtual core::Ref<util::OrbPoint> getMidpoint(util::OrbPoint* point = nullptr);
    // Revives the object at (x, y) at rest; acceleration, angular motion and
    // health stay as they are.
    virtual void reset(double x, double y);
    // Strictly inside the camera's view (OrbG::camera when null).
    virtual bool isOnScreen(OrbCamera* camera = nullptr);
    virtual bool isTouching(int32_t direction);
    // Touching in this step and not in the previous one.
    virtual bool justTouched(int32_t direction);
    virtual void hurt(double damage);
    virtual void setPosition(double x = 0, double y = 0);
    virtual void setSize(double width, double height);

    virtual double set_x(double value);
    virtual double set_y(double value);
    virtual double set_width(double value);
    virtual double set_height(double value);
    virtual double get_width() const;
    virtual double get_height() const;
    virtual bool get_solid() const;
    virtual bool set_solid(bool value);
    virtual double set_angle(double value);
    virtual bool set_moves(bool value);
    virtual bool set_immovable(bool value);
    // The first of the object's cameras, or null when there is none.
    virtual core::Ref<OrbCamera> get_camera() const;
    virtual core::Ref<OrbCamera> set_camera(const core::Ref<OrbCamera>& value);
    // The object's own list, else the default list itself (not a copy).
    virtual core::Ref<OrbCameraList> get_cameras() const;
    // Null goes back to the default cameras.
    virtual core::Ref<OrbCameraList> set_cameras(const core::Ref<OrbCameraList>& value);
    virtual bool set_pixelPerfectRender(bool value);

    // Overlap tests, strict on every edge (touching boxes do not overlap),
    // against an object, a group (true at the first member that overlaps)
    // or a tile map (asked itself). In screen space both objects are placed
    // on the camera (OrbG::camera when null). An argument that is none of
    // these, or a sprite-group kind that is no sprite group, raises
    // core::Error("Invalid Cast").
    virtual bool overlaps(OrbBasic* objectOrGroup, bool inScreenSpace = false, OrbCamera* camera = nullptr);
    // As overlaps, as if this object stood at (x, y) (in world space only).
    virtual bool overlapsAt(double x, double y, OrbBasic* objectOrGroup, bool inScreenSpace = false,
                            OrbCamera* camera = nullptr);
    // Strictly inside the box; in screen space the point is taken on the
    // camera, without scroll factor, and a weak point is given back.
    virtual bool overlapsPoint(util::OrbPoint& point, bool inScreenSpace = false, OrbCamera* camera = nullptr);
    // The member callbacks of overlaps and overlapsAt.
    virtual bool overlapsCallback(OrbBasic* objectOrGroup, double x, double y, bool inScreenSpace, OrbCamera* camera);
    virtual bool overlapsAtCallback(OrbBasic* objectOrGroup, double x, double y, bool inScreenSpace, OrbCamera* camera);

    // The collision response: pushes two overlapping objects apart along x,
    // then along y, exchanging momentum by mass and elasticity, setting their
    // touching flags and carrying a rider along with the immovable object it
    // stands on. True when either axis pushed them apart. Not re-entrant: the
    // swept boxes are shared scratch.
    static bool separate(OrbObject* object1, OrbObject* object2);
    static bool separateX(OrbObject* object1, OrbObject* object2);
    static bool separateY(OrbObject* object1, OrbObject* object2);

    std::string toString() const override;

protected:
    // Start values only: for subclasses, which finish with construct. Out of
    // line, so that code that sees only this header need not know the camera
    // list its members release.
    struct Deferred {};
    explicit OrbObject(Deferred);
    // Places the object through the virtual setters, then runs the virtual
    // initVars: the last step of the most derived constructor.
    void construct(double x, double y, double width, double height);

    // The given camera, else OrbG::camera; raises when neither exists.
    static OrbCamera& cameraOrMain(OrbCamera* camera, const char* operation);
    // Both objects' boxes where the camera shows them overlap.
    bool overlapsOnScreen(OrbObject& object, OrbCamera& view);
};

}  // namespace orb

#include "orb/addons/rigid/OrbRigidState.h"

#include <cmath>

#include "orb/OrbG.h"
#include "rigid/geom/Vec2.h"
#include "rigid/phys/Body.h"
#include "rigid/phys/BodyType.h"
#include "rigid/phys/Material.h"
#include "rigid/shape/Polygon.h"
#include "rigid/shape/ShapeList.h"
#include "rigid/space/Space.h"

namespace orb::addons::rigid {

namespace {

// The storage of OrbRigidState::space: a union, so that no destructor of
// the reference runs at exit. Statics are destroyed in the reverse order of
// their making, and those of the physics are made after this one (or in an
// order the link decides); a world still held when the program calls exit()
// stays, with all it reaches, until the process ends.
union WorldStorage {
    core::Ref<::rigid::space::Space> world;
    constexpr WorldStorage() : world() {}
    ~WorldStorage() {}
};
constinit WorldStorage worldStorage;

}  // namespace

constinit core::Ref<::rigid::space::Space>& OrbRigidState::space = worldStorage.world;

OrbRigidState::OrbRigidState(int32_t maxSize) : OrbState(maxSize) {}

OrbRigidState::~OrbRigidState() = default;

void OrbRigidState::create() {
    if (!space) space = core::make<::rigid::space::Space>(::rigid::geom::Vec2::weak(0, 0));
}

void OrbRigidState::update() {
    // A paused game (time scale 0) steps nothing: bodies stay and no contact
    // begins. The world refuses steps that are not positive and finite.
    const double elapsed = OrbG::elapsed;
    if (space && elapsed > 0 && std::isfinite(elapsed)) space->step(elapsed, velocityIterations, positionIterations);
    OrbState::update();
}

void OrbRigidState::draw() { OrbState::draw(); }

void OrbRigidState::destroy() {
    OrbState::destroy();
    if (space) {
        space->clear();
        space = nullptr;
    }
}

core::Ref<::rigid::phys::Body> OrbRigidState::createWalls(double minX, double minY, double maxX, double maxY,
                                                          double thickness,
                                                          core::Ref<::rigid::phys::Material> material) {
    using ::rigid::shape::Polygon;
    if (maxX == 0) maxX = OrbG::width;
    if (maxY == 0) maxY = OrbG::height;
    if (!material) material = core::make<::rigid::phys::Material>(0.4, 0.2, 0.38, 0.7);
    const double h = std::fabs(minY) + maxY;
    const double w = maxX + std::fabs(minX);
    auto walls = core::make<::rigid::phys::Body>(::rigid::phys::BodyType::get_STATIC());
    auto shapes = walls->get_shapes();
    shapes->add(core::make<Polygon>(Polygon::rect(minX - thickness, minY, thickness, h)));
    shapes->add(core::make<Polygon>(Polygon::rect(maxX, minY, thickness, h)));
    shapes->add(core::make<Polygon>(Polygon::rect(minX, minY - thickness, w, thickness)));
    shapes->add(core::make<Polygon>(Polygon::rect(minX, maxY, w, thickness)));
    walls->set_space(space);
    walls->setShapeMaterials(material);
    return walls;
}

bool OrbRigidState::set_rigidDebugEnabled(bool value) { return rigidDebugEnabled = value; }

CORE_DEFINE_CLASS(OrbRigidState, "orb.addons.rigid.OrbRigidState", OrbState, [](core::ClassInfo& c) {
    c.field("velocityIterations", &OrbRigidState::velocityIterations);
    c.field("positionIterations", &OrbRigidState::positionIterations);
    c.field("rigidDebugEnabled", &OrbRigidState::rigidDebugEnabled);
    c.function("set_rigidDebugEnabled", &OrbRigidState::set_rigidDebugEnabled);
})

}  // namespace orb::addons::rigid

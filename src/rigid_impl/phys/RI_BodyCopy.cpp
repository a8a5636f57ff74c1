// A body's deep copy, its reset and the static world body of a space.
#include "rigid/phys/Body.h"
#include "rigid/phys/BodyType.h"
#include "rigid/shape/Shape.h"
#include "rigid/shape/ShapeList.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/shape/RI_Shape.h"
#include "rigid_impl/util/RI_Flags.h"

namespace rigid_impl::phys {

using util::RI_Flags;

// The copy takes over shapes, motion, modes and cached results; nothing here gives it this body's
// space, compound, arbiters or constraints. Motion is written straight into the record, past the
// public vectors, so none of their write hooks run.
core::Ref<rigid::phys::Body> RI_Body::copy() {
    auto made = core::make<rigid::phys::Body>();
    RI_Body& r = *made->ri_inner;
    r.type = type;
    r.bulletEnabled = bulletEnabled;
    r.disableCCD = disableCCD;
    // Each copy goes to the front of the copy's list: the order reverses.
    for (auto* node = shapes->head; node; node = node->next) r.wrap_shapes->add(node->elt->wrapper()->copy());
    r.posx = posx;
    r.posy = posy;
    r.velx = velx;
    r.vely = vely;
    r.forcex = forcex;
    r.forcey = forcey;
    r.rot = rot;
    r.angvel = angvel;
    r.torque = torque;
    r.kinvelx = kinvelx;
    r.kinvely = kinvely;
    r.kinangvel = kinangvel;
    r.svelx = svelx;
    r.svely = svely;
    if (zip_axis) {
        r.invalidate_rot();
    } else {
        r.axisx = axisx;
        r.axisy = axisy;
    }
    r.rot = rot;
    r.massMode = massMode;
    r.gravMassMode = gravMassMode;
    r.inertiaMode = inertiaMode;
    r.norotate = norotate;
    r.nomove = nomove;
    r.cmass = cmass;
    r.cinertia = cinertia;
    // Where this body's value is stale, the copy's is invalidated too instead of receiving the
    // outdated number. The same pattern serves the four mass terms.
    if (zip_mass)
        r.invalidate_mass();
    else
        r.mass = mass;
    if (zip_gravMass)
        r.invalidate_gravMass();
    else
        r.gravMass = gravMass;
    if (zip_gravMassScale)
        r.invalidate_gravMassScale();
    else
        r.gravMassScale = gravMassScale;
    if (zip_inertia)
        r.invalidate_inertia();
    else
        r.inertia = inertia;
    if (zip_aabb) {
        r.zip_aabb = true;
    } else {
        r.aabb->minx = aabb->minx;
        r.aabb->miny = aabb->miny;
        r.aabb->maxx = aabb->maxx;
        r.aabb->maxy = aabb->maxy;
    }
    // The world centre derives from the local one, so a stale local centre marks both. The world
    // flag raised here stays up even if the branch below copies world numbers.
    if (zip_localCOM) {
        r.zip_localCOM = true;
        r.zip_worldCOM = true;
    } else {
        r.localCOMx = localCOMx;
        r.localCOMy = localCOMy;
    }
    if (zip_worldCOM) {
        r.zip_worldCOM = true;
    } else {
        r.worldCOMx = worldCOMx;
        r.worldCOMy = worldCOMy;
    }
    copyto(made.get());
    return made;
}

void RI_Body::clear() {
    // The view's hooks are not run and the space is not told.
    while (!shapes->empty()) {
        // The local reference keeps the shape alive after the list lets it go. `removedFromBody`
        // runs while the shape's `body` still points here.
        core::Ref<shape::RI_Shape> x = shapes->pop_unsafe();
        x->removedFromBody();
        x->body = nullptr;
    }
    // Must follow the emptying: it also renews `soleShape`, through which `eachShape` would
    // otherwise still reach a shape that has left.
    invalidate_shapes();
    pre_posx = pre_posy = posx = posy = 0;
    velx = vely = forcex = forcey = 0;
    kinvelx = kinvely = svelx = svely = 0;
    angvel = torque = kinangvel = 0;
    pre_rot = rot = 0;
    invalidate_pos();
    invalidate_rot();
    // Rotation 0 has the known axis (sin 0, cos 0) = (0, 1), so it is set directly and the stale
    // flag lowered. This has to come after `invalidate_rot`, which marks the axis stale.
    axisx = 0;
    axisy = 1;
    zip_axis = false;
    massMode = RI_Flags::id_MassMode_DEFAULT;
    gravMassMode = RI_Flags::id_GravMassMode_DEFAULT;
    inertiaMode = RI_Flags::id_InertiaMode_DEFAULT;
    gravMassScale = 1.0;
    norotate = nomove = false;
}

core::Ref<rigid::phys::Body> RI_Body::static_() {
    auto made = core::make<rigid::phys::Body>(rigid::phys::BodyType::get_STATIC());
    RI_Body& b = *made->ri_inner;
    b.world = true;
    b.wrap_shapes->ri_inner->immutable = true;
    // With zero inverse mass and inertia an impulse of any finite size changes no velocity: 10 * 0
    // = 0.
    b.gravMass = b.mass = b.inertia = b.imass = b.cmass = b.smass = 0;
    b.cinertia = b.iinertia = b.sinertia = 0;
    // The world body takes part in no callback.
    b.cbTypes->clear();
    return made;
}

}  // namespace rigid_impl::phys

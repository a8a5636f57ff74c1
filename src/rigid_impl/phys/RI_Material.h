#pragma once
// The internal record behind a public rigid::phys::Material: the five surface
// and mass coefficients of a shape.
//
// One record is shared by any number of shapes (a shape's `material`). It
// lists the shapes that use it and are in a space (`shapes`), and when one of
// its values changes it tells each of them what has become stale through a
// mask of flags, so that bodies recompute their mass, refresh their contacts
// or wake up only as far as needed. The density is stored as the public
// density divided by 1000.
//
// Ownership: records are recycled through the free list `ri_pool`, threaded
// through `next` (strong: shapes and public materials share records). The
// record owns its list of shapes and its public view of it. `outer` is a back
// pointer to the public material, cleared by `free` and by the public
// material's destructor.

#include <cstdint>

#include "../util/RIList.h"
#include "../util/RI_PublicSeams.h"
#include "../util/RI_RecordBlocks.h"
#include "core/ClassInfo.h"
#include "core/Object.h"
#include "core/Record.h"

namespace rigid_impl::phys {

class RI_Material : public core::Object {
    RI_BLOCK_RECORD(RI_Material)
    CORE_CLASS(RI_Material)
public:
    RI_Material();
    ~RI_Material() override;

    core::Ref<RI_Material> next;
    core::Ref<core::Record> userData;
    rigid::phys::Material* outer = nullptr;
    core::Ref<util::RIList_RI_Shape> shapes;
    core::Ref<rigid::shape::ShapeList> wrap_shapes;
    double dynamicFriction = 1;
    double staticFriction = 2;
    double density = 0.001;
    double elasticity = 0;
    double rollingFriction = 0.01;

    static core::Ref<RI_Material> ri_pool;
    static constexpr int32_t WAKE = 1;
    static constexpr int32_t PROPS = 2;
    static constexpr int32_t ANGDRAG = 4;
    static constexpr int32_t ARBITERS = 8;

    // The pooling steps: the head of the free list as it lies (or a new
    // record), and free then push.
    static core::Ref<RI_Material> take();
    static void giveBack(const core::Ref<RI_Material>& m);
    static void clearPool();

    // The public material, made on first use with the public defaults and
    // bound to this record (whose values stay as they are).
    core::Ref<rigid::phys::Material> wrapper();
    void free();
    void alloc() {}
    void feature_cons();
    void addShape(shape::RI_Shape* s);
    void remShape(shape::RI_Shape* s);
    // A new record (never from the pool) with the same five values.
    core::Ref<RI_Material> copy() const;
    // Takes the five values of another record; tells no shape.
    void set(const RI_Material& m);
    // Tells every listed shape, front to back, what the flags say is stale.
    void invalidate(int32_t flags);
};

}  // namespace rigid_impl::phys

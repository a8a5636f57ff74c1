#pragma once
// The angle, in degrees, of travel along two coordinate components: the
// direction from a point a little ahead (by `step`) back to the current
// point, plus `offset`, as the remainder by 360 with the sign of the
// dividend. A course towards growing x reads 180, towards growing y -90.

#include "core/ClassInfo.h"
#include "motion/ComponentPath.h"
#include "motion/IComponentPath.h"

namespace motion {

class RotationPath : public IComponentPath {
    CORE_CLASS(RotationPath)
public:
    RotationPath(const core::Ref<ComponentPath>& x, const core::Ref<ComponentPath>& y);

    double offset = 0;
    // The look-ahead, in progress units.
    double step = 0.01;
    core::Ref<ComponentPath> _x;
    core::Ref<ComponentPath> _y;

    double calculate(double k) const override;
    double get_end() const override;
};

}  // namespace motion

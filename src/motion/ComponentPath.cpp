#include "motion/ComponentPath.h"

namespace motion {

void ComponentPath::addPath(const core::Ref<BezierPath>& path) {
    paths.push_back(path);
    totalStrength += path->strength;
}

double ComponentPath::calculate(double k) const {
    if (paths.size() == 1) return paths[0]->calculate(start, k);
    if (paths.empty()) return 0;
    // The rounded sum of the strengths can exceed what is left after the
    // earlier segments: the last segment takes whatever remains.
    double remaining = k * totalStrength;
    double begin = start;
    size_t i = 0;
    while (i + 1 < paths.size() && remaining > paths[i]->strength) {
        remaining -= paths[i]->strength;
        begin = paths[i]->end;
        ++i;
    }
    return paths[i]->calculate(begin, remaining / paths[i]->strength);
}

double ComponentPath::get_end() const { return paths.empty() ? start : paths.back()->end; }

CORE_DEFINE_CLASS(ComponentPath, "motion.ComponentPath", IComponentPath,
                  [](core::ClassInfo& c) { c.field("totalStrength", &ComponentPath::totalStrength); })

}  // namespace motion

/*
 * Interpolates straight between a segment's start and end.
 */
#include "motion/LinearPath.h"

namespace motion {

// The control of 0 is a filler that calculate here does not read.
LinearPath::LinearPath(double end, double strength) : BezierPath(end, 0, strength) {}

double LinearPath::calculate(double start, double k) const { return start + k * (end - start); }

CORE_DEFINE_CLASS(LinearPath, "motion.LinearPath", BezierPath)

}  // namespace motion

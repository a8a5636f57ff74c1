#include "rigid/util/Debug.h"

namespace rigid::util {

void Debug::draw(const core::Value&) {}
void Debug::drawLine(const Vec2Ref&, const Vec2Ref&, int32_t) {}
void Debug::drawCurve(const Vec2Ref&, const Vec2Ref&, const Vec2Ref&, int32_t) {}
void Debug::drawCircle(const Vec2Ref&, double, int32_t) {}
void Debug::drawAABB(const core::Ref<rigid::geom::AABB>&, int32_t) {}
void Debug::drawFilledTriangle(const Vec2Ref&, const Vec2Ref&, const Vec2Ref&, int32_t) {}
void Debug::drawFilledCircle(const Vec2Ref&, double, int32_t) {}
void Debug::drawPolygon(const core::Value&, int32_t) {}
void Debug::drawFilledPolygon(const core::Value&, int32_t) {}
void Debug::drawSpring(const Vec2Ref&, const Vec2Ref&, int32_t, int32_t, double) {}

}  // namespace rigid::util

CORE_DEFINE_CLASS(rigid::util::Debug, "rigid.util.Debug", core::Object)

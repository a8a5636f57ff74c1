#include "rigid/space/Space.h"

CORE_DEFINE_CLASS(rigid::space::Space, "rigid.space.Space", core::Object)

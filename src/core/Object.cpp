/*
 * Creates weak blocks on demand and frees each with whichever goes last, the object or its final
 * weak reference; also supplies the root class record and default text.
 */
#include "core/Object.h"

#include "core/ClassInfo.h"

namespace core {

void releaseWeakBlock(WeakBlock* block) noexcept {
    // While the target lives, the block stays for weakBlock to hand out again.
    if (--block->refs == 0 && !block->target) delete block;
}

Object::~Object() {
    if (_weak) {
        _weak->target = nullptr;
        if (_weak->refs == 0) delete _weak;
    }
}

WeakBlock* Object::weakBlock() const {
    if (!_weak) {
        _weak = new WeakBlock;
        _weak->target = const_cast<Object*>(this);
    }
    return _weak;
}

const ClassInfo& Object::staticClass() {
    static ClassInfo* info = new ClassInfo("Object", nullptr, nullptr);
    return *info;
}

const ClassInfo& Object::classInfo() const { return staticClass(); }

std::string Object::toString() const { return classInfo().name(); }

}  // namespace core

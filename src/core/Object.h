#pragma once
// The root object type of the whole system and its reference handles.
//
// Every engine, game, platform and physics class derives from core::Object.
// Its reference count is intrusive and not atomic: everything runs on the main
// thread. A new object starts with a count of one, owned by its creator;
// core::make<T>() adopts that count into the Ref it returns, so a constructor
// may take Ref(this) safely (the count never drops to zero inside it).
//
// Ownership rules (see docs/ARCHITECTURE.md): strong references (Ref) point
// down, from owner to member; back pointers are raw or WeakRef.

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

namespace core {

class ClassInfo;

// The control block that outlives an object for its weak references.
struct WeakBlock {
    int32_t refs = 0;
    class Object* target = nullptr;
};

// Drops one weak reference to a block, freeing it once neither the object nor
// any weak reference needs it. Out of line, so the optimiser never sees the
// free and the later use of the handle in one piece (it reports that wrongly).
void releaseWeakBlock(WeakBlock* block) noexcept;

class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    void retain() const noexcept { ++_refCount; }
    void release() const noexcept {
        if (--_refCount == 0) {
            // A destructor that takes and drops a reference to the dying object
            // must not delete it a second time.
            _refCount = kDying;
            delete this;
        }
    }
    int32_t refCount() const noexcept { return _refCount; }

    // The reflection record of the object's most derived registered class.
    virtual const ClassInfo& classInfo() const;
    static const ClassInfo& staticClass();

    // The object's text; subclasses override it (the engine's debug strings).
    virtual std::string toString() const;

    WeakBlock* weakBlock() const;
    // Whether a weak handle was ever made to the object (weakBlock makes one).
    bool hasWeakBlock() const noexcept { return _weak != nullptr; }
    // Whether a weak handle to the object is alive now.
    bool weaklyHeld() const noexcept { return _weak && _weak->refs > 0; }
    // Makes the block that weak handles share now, so that the first weak
    // handle made later allocates nothing (for a moment that must not).
    void readyForWeakHandles() const { weakBlock(); }

private:
    static constexpr int32_t kDying = 1 << 30;
    mutable int32_t _refCount = 1;
    mutable WeakBlock* _weak = nullptr;
};

// Strong, owning handle. The count is reached as Object's own retain and
// release, so a class may have operations of those names of its own.
template <class T>
class Ref {
public:
    Ref() noexcept = default;
    Ref(std::nullptr_t) noexcept {}
    // Takes a new reference to an object that already has an owner.
    explicit Ref(T* p) noexcept : _p(p) {
        if (_p) _p->Object::retain();
    }
    Ref(const Ref& o) noexcept : _p(o._p) {
        if (_p) _p->Object::retain();
    }
    Ref(Ref&& o) noexcept : _p(o._p) { o._p = nullptr; }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) noexcept : _p(o.get()) {
        if (_p) _p->Object::retain();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(Ref<U>&& o) noexcept : _p(o.detach()) {}
    ~Ref() {
        if (_p) _p->Object::release();
    }

    Ref& operator=(const Ref& o) noexcept {
        Ref(o).swap(*this);
        return *this;
    }
    Ref& operator=(Ref&& o) noexcept {
        Ref(std::move(o)).swap(*this);
        return *this;
    }
    Ref& operator=(std::nullptr_t) noexcept {
        reset();
        return *this;
    }

    // Takes over the creator's count of a fresh object (see make).
    static Ref adopt(T* p) noexcept {
        Ref r;
        r._p = p;
        return r;
    }
    T* detach() noexcept {
        T* p = _p;
        _p = nullptr;
        return p;
    }
    void reset() noexcept { Ref().swap(*this); }
    void swap(Ref& o) noexcept { std::swap(_p, o._p); }

    T* get() const noexcept { return _p; }
    T* operator->() const noexcept { return _p; }
    T& operator*() const noexcept { return *_p; }
    explicit operator bool() const noexcept { return _p != nullptr; }

    template <class U>
    bool operator==(const Ref<U>& o) const noexcept {
        return _p == o.get();
    }
    bool operator==(std::nullptr_t) const noexcept { return _p == nullptr; }
    bool operator==(const T* p) const noexcept { return _p == p; }

private:
    T* _p = nullptr;
};

template <class T, class... Args>
Ref<T> make(Args&&... args) {
    return Ref<T>::adopt(new T(std::forward<Args>(args)...));
}

// Checked down-cast; null when the object is not a T.
template <class T, class U>
Ref<T> ref_cast(const Ref<U>& r) {
    return Ref<T>(dynamic_cast<T*>(r.get()));
}

// Weak handle: does not keep its target alive and reads null once it is gone.
// Used by listeners and callbacks that must not own their receiver.
template <class T>
class WeakRef {
public:
    WeakRef() noexcept = default;
    WeakRef(std::nullptr_t) noexcept {}
    WeakRef(T* p) { assign(p); }
    WeakRef(const Ref<T>& r) { assign(r.get()); }
    WeakRef(const WeakRef& o) noexcept : _block(o._block) {
        if (_block) ++_block->refs;
    }
    WeakRef& operator=(const WeakRef& o) noexcept {
        WeakRef(o).swap(*this);
        return *this;
    }
    WeakRef& operator=(T* p) {
        WeakRef(p).swap(*this);
        return *this;
    }
    ~WeakRef() { drop(); }

    void swap(WeakRef& o) noexcept { std::swap(_block, o._block); }
    // The target while it lives, else null.
    T* get() const noexcept { return _block && _block->target ? static_cast<T*>(_block->target) : nullptr; }
    Ref<T> lock() const { return Ref<T>(get()); }
    bool expired() const noexcept { return get() == nullptr; }
    explicit operator bool() const noexcept { return get() != nullptr; }

private:
    void assign(T* p) {
        if (!p) return;
        _block = p->weakBlock();
        ++_block->refs;
    }
    void drop() noexcept {
        WeakBlock* block = _block;
        _block = nullptr;
        if (block) releaseWeakBlock(block);
    }
    WeakBlock* _block = nullptr;
};

}  // namespace core

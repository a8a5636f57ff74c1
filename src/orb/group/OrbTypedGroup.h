#pragma once
// The engine's container of engine objects, itself an engine object, so
// groups nest (every state is one). Once per update step it updates its
// members, once per draw it draws them, in slot order.
//
// `members` holds the slots, null slots included; `length` counts the slots in
// use (it equals members.size() until destroy). Removal without splice leaves
// a null slot that the next add refills, so no member moves. A bounded group
// (maxSize above 0) never grows past maxSize: once full, recycle hands out its
// slots in turn.
//
// Every loop over the group runs by index while the index is below `length`,
// reading both afresh after each call, so members added during the loop are
// visited in it; each member is held while it is called, so it may remove
// itself. Members are destroyed only by destroy and by shrinking maxSize.
//
// OrbTypedGroup<OrbBasic> is the group proper (reflected as
// "orb.group.OrbTypedGroup"); OrbTypedGroup<T> is the same group holding only
// T members, with typed access.

#include <cstdint>
#include <string>
#include <vector>

#include "core/ClassInfo.h"
#include "core/PeakCount.h"
#include "orb/OrbBasic.h"
#include "orb/util/FunctionValue.h"
#include "orb/util/OrbSort.h"

namespace orb::group {

class OrbTypedGroupIterator;

template <class T = OrbBasic>
class OrbTypedGroup;

template <>
class OrbTypedGroup<OrbBasic> : public OrbBasic {
    CORE_CLASS(OrbTypedGroup)
public:
    using Visitor = util::FunctionValue<void(OrbBasic*)>;
    using Filter = util::FunctionValue<bool(OrbBasic*)>;
    // (order, a, b): a goes before b when the result is below 0.
    using Comparator = util::FunctionValue<int32_t(int32_t, OrbBasic*, OrbBasic*)>;

    // A maximum size of 0 means no bound; its sign is ignored.
    explicit OrbTypedGroup(int32_t maxSize = 0);

    std::vector<core::Ref<OrbBasic>> members;
    // Written through set_maxSize.
    int32_t maxSize = 0;
    // Written only by the group.
    int32_t length = 0;
    // The slot the next recycle of a full bounded group hands out.
    int32_t _marker = 0;

    // The member in slot i, or null (a null slot, or outside the slots).
    OrbBasic* memberAt(int32_t index) const {
        return index >= 0 && static_cast<size_t>(index) < members.size() ? members[static_cast<size_t>(index)].get()
                                                                         : nullptr;
    }

    // Fills the first null slot or appends; an object already held is not
    // added twice; a full bounded group returns the object without adding it.
    // Null gives null. Raises core::Error on a destroyed group.
    virtual core::Ref<OrbBasic> add(const core::Ref<OrbBasic>& object);
    // A dead member (revived), a slot of a full bounded group, or a new
    // instance of the class; null when there is nothing to hand out and no
    // class. Instances are made with no arguments: constructor arguments are
    // refused with core::Error.
    virtual core::Ref<OrbBasic> recycle(const core::ClassInfo* objectClass = nullptr,
                                        const std::vector<core::Value>& constructorArgs = {}, bool force = false,
                                        bool revive = true);
    // Without splice the slot becomes null and length stays; with splice the
    // later slots move down. Null when the object is not held. The object is
    // found by identity, so null finds the first null slot (with splice,
    // closing that hole).
    virtual core::Ref<OrbBasic> remove(const core::Ref<OrbBasic>& object, bool splice = false);
    // Puts the new object in the old one's slot (an old object of null: the
    // first null slot); null when the old one is not held.
    virtual core::Ref<OrbBasic> replace(const core::Ref<OrbBasic>& oldObject, const core::Ref<OrbBasic>& newObject);
    // Stable: entries the comparator does not order keep their order. Null
    // slots never reach the comparator; they go after every member.
    virtual void sort(const Comparator& comparator, int32_t order = util::OrbSort::ASCENDING);
    // Sets the property on every member through its setter; a nested group
    // (collision type GROUP) passes it on to its own members instead when
    // recurse is true. Unknown names raise core::Error.
    virtual void setAll(const std::string& propertyName, const core::Value& value, bool recurse = true);
    // Calls the function by name on every member, nested groups recursing as
    // in setAll.
    virtual void callAll(const std::string& functionName, const std::vector<core::Value>& args = {},
                         bool recurse = true);
    // The first member that does not exist and, with a class, is an instance
    // of it; with force its class name must be the class's exactly.
    virtual core::Ref<OrbBasic> getFirstAvailable(const core::ClassInfo* objectClass = nullptr,
                                                  bool force = false) const;
    // Index of the first null slot below length, or -1.
    virtual int32_t getFirstNull() const;
    virtual core::Ref<OrbBasic> getFirstExisting() const;
    virtual core::Ref<OrbBasic> getFirstAlive() const;
    virtual core::Ref<OrbBasic> getFirstDead() const;
    // -1 when the group holds no member at all.
    virtual int32_t countLiving() const;
    virtual int32_t countDead() const;
    // A random slot between the indices (an end of 0 or below meaning the
    // last); may be a null slot.
    virtual core::Ref<OrbBasic> getRandom(int32_t startIndex = 0, int32_t endIndex = 0) const;
    // Empties the slots; members are neither killed nor destroyed.
    virtual void clear();
    // Makes room for `more` members beyond those it holds and those room
    // was made for before, so that adding them takes nothing from the heap;
    // the room is noted as `what` in the ledger of room made ahead
    // (core::Reservations), with the most slots the group holds from then.
    void reserveMembers(size_t more, const char* what);
    virtual core::Ref<OrbTypedGroupIterator> iterator(const Filter& filter = nullptr);
    virtual void forEach(const Visitor& function);
    virtual void forEachAlive(const Visitor& function);
    virtual void forEachDead(const Visitor& function);
    virtual void forEachExists(const Visitor& function);
    virtual void forEachOfType(const core::ClassInfo& objectClass, const Visitor& function);
    // Shrinking below length destroys the members beyond the new size.
    virtual int32_t set_maxSize(int32_t size);

    void destroy() override;
    void kill() override;
    void update() override;
    void draw() override;

protected:
    // Refuses what this group cannot hold (typed groups take only their type).
    virtual void checkMember(OrbBasic* object) const { (void)object; }

private:
    template <class Test, class Visit>
    void eachMember(Test test, Visit visit);
    template <class Test>
    OrbBasic* firstMember(Test test) const;
    template <class Test>
    int32_t countMembers(Test test) const;
    core::Ref<OrbBasic> makeMember(const core::ClassInfo& objectClass,
                                   const std::vector<core::Value>& constructorArgs) const;
    int32_t indexOf(const OrbBasic* object) const;
    void requireMembers(const char* operation) const;

    bool _membersReleased = false;
    // The slots reserveMembers made room for, and the most held since.
    size_t _membersAsked = 0;
    core::PeakCount _mostMembers;
};

// A group of T members: T-typed access over the same slots.
template <class T>
class OrbTypedGroup : public OrbTypedGroup<OrbBasic> {
public:
    using Base = OrbTypedGroup<OrbBasic>;

    explicit OrbTypedGroup(int32_t maxSize = 0) : Base(maxSize) {}

    T* memberAt(int32_t index) const { return static_cast<T*>(Base::memberAt(index)); }

    using Base::add;
    core::Ref<T> add(const core::Ref<T>& object) { return typed(Base::add(object)); }
    core::Ref<T> recycleMember(const core::ClassInfo* objectClass = nullptr, bool force = false, bool revive = true) {
        return typed(Base::recycle(objectClass, {}, force, revive));
    }
    core::Ref<T> firstAvailable(const core::ClassInfo* objectClass = nullptr, bool force = false) const {
        return typed(Base::getFirstAvailable(objectClass, force));
    }
    core::Ref<T> firstExisting() const { return typed(Base::getFirstExisting()); }
    core::Ref<T> firstAlive() const { return typed(Base::getFirstAlive()); }
    core::Ref<T> firstDead() const { return typed(Base::getFirstDead()); }
    core::Ref<T> randomMember(int32_t startIndex = 0, int32_t endIndex = 0) const {
        return typed(Base::getRandom(startIndex, endIndex));
    }
    // Calls function(T*) for every member.
    template <class F>
    void forEachMember(F&& function) {
        Base::forEach(Visitor([&function](OrbBasic* member) { function(static_cast<T*>(member)); }));
    }

protected:
    void checkMember(OrbBasic* object) const override {
        if (object && !dynamic_cast<T*>(object))
            throw core::Error("A typed group cannot hold a " + object->classInfo().name());
    }

private:
    static core::Ref<T> typed(const core::Ref<OrbBasic>& member) { return core::Ref<T>(static_cast<T*>(member.get())); }
};

}  // namespace orb::group

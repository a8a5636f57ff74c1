/*
 * Keeps engine objects in a list of slots and passes updates, draws, kills and by-name calls on to
 * them. Removal without splice leaves a null slot, which add fills before the list grows, so walks
 * have to skip nulls. With a bound, recycle makes members until the list is full and then hands
 * them out in rotation; without one it looks for a member that does not exist. Destroying the
 * group releases the list for good: add and recycle raise an error afterwards.
 */
#include "orb/group/OrbTypedGroup.h"

#include <algorithm>
#include <cmath>

#include "core/Number.h"
#include "core/Reservations.h"
#include "orb/group/OrbTypedGroupIterator.h"
#include "orb/system/_OrbCollisionType/OrbCollisionType_Impl_.h"
#include "orb/util/OrbArrayUtil.h"
#include "orb/util/OrbRandom.h"
#include "orb/util/ReflectedProperty.h"

namespace orb::group {

using CollisionType = system::_OrbCollisionType::OrbCollisionType_Impl_;
using Group = OrbTypedGroup<OrbBasic>;

namespace {

// Goes through double because the magnitude of the lowest int32_t, 2147483648, does not fit an
// int32_t. A size of -5 gives 5.
int32_t absoluteSize(int32_t size) { return core::floatToInt(std::fabs(static_cast<double>(size))); }

// Stable merge sort that stays within the list whatever the comparator
// answers (a comparator that contradicts itself only gives an odd order).
template <class Less>
void stableSort(std::vector<core::Ref<OrbBasic>>& items, size_t count, Less less) {
    std::vector<core::Ref<OrbBasic>> scratch(count);
    // Runs of width 1, 2, 4 and so on are merged into scratch and moved back. With 5 entries the
    // pass at width 4 merges slots 0 to 3 with slot 4; std::min cuts off the short runs at the
    // end.
    for (size_t width = 1; width < count; width *= 2) {
        for (size_t left = 0; left < count; left += 2 * width) {
            size_t middle = std::min(left + width, count);
            size_t right = std::min(left + 2 * width, count);
            size_t a = left, b = middle, out = left;
            while (a < middle && b < right) {
                // Only an entry that strictly goes first overtakes one before it.
                if (less(items[b].get(), items[a].get())) {
                    scratch[out++] = std::move(items[b++]);
                } else {
                    scratch[out++] = std::move(items[a++]);
                }
            }
            while (a < middle) scratch[out++] = std::move(items[a++]);
            while (b < right) scratch[out++] = std::move(items[b++]);
        }
        for (size_t i = 0; i < count; ++i) items[i] = std::move(scratch[i]);
    }
}

}  // namespace

Group::OrbTypedGroup(int32_t size) {
    set_maxSize(absoluteSize(size));
    collisionType = CollisionType::GROUP;
}

void Group::requireMembers(const char* operation) const {
    if (_membersReleased)
        throw core::Error(std::string("Cannot ") + operation + " on a destroyed group; make a new group instead");
}

// A null object matches the first empty slot, so a result of 0 or more does not prove that a
// member was found.
int32_t Group::indexOf(const OrbBasic* object) const {
    for (size_t i = 0; i < members.size(); ++i)
        if (members[i].get() == object) return static_cast<int32_t>(i);
    return -1;
}

// The length is read again at each step, so members appended by a visit are visited too, and the
// test sees each member as the earlier visits left it.
template <class Test, class Visit>
void Group::eachMember(Test test, Visit visit) {
    for (int32_t i = 0; i < length; ++i) {
        OrbBasic* member = memberAt(i);
        if (!member || !test(*member)) continue;
        // Holds the member through its visit, which may remove it from the group and drop its last
        // other reference.
        core::Ref<OrbBasic> keep(member);
        visit(member);
    }
}

template <class Test>
OrbBasic* Group::firstMember(Test test) const {
    for (int32_t i = 0; i < length; ++i) {
        OrbBasic* member = memberAt(i);
        if (member && test(*member)) return member;
    }
    return nullptr;
}

// The type check comes before the search for a duplicate; an object already held comes back
// without a second entry. An empty slot is used even at the bound: with maxSize 3 and slots A,
// null, C the new object goes into slot 1. With no empty slot, a full group returns the object
// without holding it.
core::Ref<OrbBasic> Group::add(const core::Ref<OrbBasic>& object) {
    if (!object) return nullptr;
    requireMembers("add");
    checkMember(object.get());
    if (indexOf(object.get()) >= 0) return object;
    int32_t slot = getFirstNull();
    if (slot != -1) {
        members[static_cast<size_t>(slot)] = object;
        if (slot >= length) length = slot + 1;
        return object;
    }
    if (maxSize > 0 && length >= maxSize) return object;
    members.push_back(object);
    ++length;
    _mostMembers.held(members.size());
    return object;
}

// Requests add up even while they are unfilled: with 3 members, asking for 50 and then 50 more
// reserves 53 and then 103. The peak count restarts from the present size, and the callback reads
// it when it is called.
void Group::reserveMembers(size_t more, const char* what) {
    _membersAsked = std::max(_membersAsked, members.size()) + more;
    members.reserve(_membersAsked);
    _mostMembers.restart(members.size());
    core::Reservations::asked(what, _membersAsked, *this, [this] { return _mostMembers.most(); });
}

core::Ref<OrbBasic> Group::makeMember(const core::ClassInfo& objectClass,
                                      const std::vector<core::Value>& constructorArgs) const {
    if (!constructorArgs.empty())
        throw core::Error("Groups make " + objectClass.name() +
                          " with no constructor arguments; set the member up after recycling it");
    core::Ref<OrbBasic> member = core::ref_cast<OrbBasic>(objectClass.create());
    if (!member) throw core::Error("A group cannot hold a " + objectClass.name() + ": it is not an engine object");
    return member;
}

core::Ref<OrbBasic> Group::recycle(const core::ClassInfo* objectClass, const std::vector<core::Value>& constructorArgs,
                                   bool force, bool revive) {
    requireMembers("recycle");
    // Below the bound a new member is made even if an old one no longer exists; reuse starts when
    // the list is full.
    if (maxSize > 0) {
        if (length >= maxSize) {
            // A full group hands out its slots in turn, passing over null
            // slots (left by remove) rather than reviving nothing.
            for (int32_t tries = 0; tries < maxSize; ++tries) {
                // Takes the member whatever its state, even one in use. With maxSize 3, slots A,
                // null, C and the marker at 1, slot 1 is passed over, C is returned and the marker
                // wraps to 0.
                core::Ref<OrbBasic> member(memberAt(_marker));
                if (++_marker >= maxSize) _marker = 0;
                if (!member) continue;
                if (revive) member->revive();
                return member;
            }
            // Every slot is empty: they are room like any other.
        }
        if (!objectClass) return nullptr;
        return add(makeMember(*objectClass, constructorArgs));
    }
    if (core::Ref<OrbBasic> member = getFirstAvailable(objectClass, force)) {
        if (revive) member->revive();
        return member;
    }
    if (!objectClass) return nullptr;
    return add(makeMember(*objectClass, constructorArgs));
}

// Without splice the length stays and later members keep their slots, so indices held elsewhere
// remain right; splice moves them down by one.
core::Ref<OrbBasic> Group::remove(const core::Ref<OrbBasic>& object, bool splice) {
    int32_t index = indexOf(object.get());
    if (index < 0) return nullptr;
    if (splice) {
        members.erase(members.begin() + index);
        --length;
    } else {
        members[static_cast<size_t>(index)] = nullptr;
    }
    return object;
}

// The new object takes the same slot, so the update and draw order stays as it was. Its type is
// checked before the old one is let go.
core::Ref<OrbBasic> Group::replace(const core::Ref<OrbBasic>& oldObject, const core::Ref<OrbBasic>& newObject) {
    int32_t index = indexOf(oldObject.get());
    if (index < 0) return nullptr;
    checkMember(newObject.get());
    members[static_cast<size_t>(index)] = newObject;
    return newObject;
}

void Group::sort(const Comparator& comparator, int32_t order) {
    // Null slots go last (keeping the members' order among themselves) and
    // never reach the comparator, which would have to expect them.
    size_t count = 0;
    // Packs the members to the front in place: A, null, B becomes A, B, null with a count of 2.
    // The write position cannot pass the slot being read, so no unread member is overwritten.
    for (auto& slot : members)
        if (slot) members[count++] = std::move(slot);
    for (size_t i = count; i < members.size(); ++i) members[i] = nullptr;
    stableSort(members, count, [&](OrbBasic* a, OrbBasic* b) { return comparator(order, a, b) < 0; });
}

void Group::setAll(const std::string& propertyName, const core::Value& value, bool recurse) {
    eachMember([](const OrbBasic&) { return true; },
               [&](OrbBasic* member) {
                   // A nested group passes the value on to its members and does not get the
                   // property itself; without recurse it does. The call goes by name, so it
                   // depends on the setAll entry registered below.
                   if (recurse && member->collisionType == CollisionType::GROUP) {
                       core::Value args[] = {propertyName, value, true};
                       core::callMethod(*member, "setAll", args);
                   } else {
                       core::setProperty(*member, propertyName, value);
                   }
               });
}

void Group::callAll(const std::string& functionName, const std::vector<core::Value>& args, bool recurse) {
    eachMember(
        [](const OrbBasic&) { return true; },
        [&](OrbBasic* member) {
            if (recurse && member->collisionType == CollisionType::GROUP) {
                auto* nested = dynamic_cast<Group*>(member);
                if (!nested)
                    throw core::Error("A member of collision type GROUP is not a group: " + member->classInfo().name());
                nested->callAll(functionName, args, true);
            } else {
                core::callMethod(*member, functionName, args);
            }
        });
}

core::Ref<OrbBasic> Group::getFirstAvailable(const core::ClassInfo* objectClass, bool force) const {
    return core::Ref<OrbBasic>(firstMember([&](const OrbBasic& m) {
        if (m.exists) return false;
        if (objectClass && !objectClass->isInstance(&m)) return false;
        // With force the class name must match exactly, so a derived class is refused; force
        // without a class matches nothing.
        return !force || (objectClass && m.classInfo().name() == objectClass->name());
    }));
}

int32_t Group::getFirstNull() const {
    for (int32_t i = 0; i < length; ++i)
        if (!memberAt(i)) return i;
    return -1;
}

core::Ref<OrbBasic> Group::getFirstExisting() const {
    return core::Ref<OrbBasic>(firstMember([](const OrbBasic& m) { return m.exists; }));
}

core::Ref<OrbBasic> Group::getFirstAlive() const {
    return core::Ref<OrbBasic>(firstMember([](const OrbBasic& m) { return m.exists && m.alive; }));
}

// Looks at alive alone. A member that is alive but does not exist is found neither here nor by
// getFirstAlive.
core::Ref<OrbBasic> Group::getFirstDead() const {
    return core::Ref<OrbBasic>(firstMember([](const OrbBasic& m) { return !m.alive; }));
}

template <class Test>
int32_t Group::countMembers(Test test) const {
    // -1 until the first member is seen, so an empty group tells itself apart.
    int32_t count = -1;
    for (int32_t i = 0; i < length; ++i) {
        OrbBasic* member = memberAt(i);
        if (!member) continue;
        if (count < 0) count = 0;
        if (test(*member)) ++count;
    }
    return count;
}

// Three members with none living give 0; a list of nothing but null slots gives -1, as an empty
// one does.
int32_t Group::countLiving() const {
    return countMembers([](const OrbBasic& m) { return m.exists && m.alive; });
}

int32_t Group::countDead() const {
    return countMembers([](const OrbBasic& m) { return !m.alive; });
}

core::Ref<OrbBasic> Group::getRandom(int32_t startIndex, int32_t endIndex) const {
    if (startIndex < 0) startIndex = 0;
    if (endIndex <= 0) endIndex = length;
    return util::OrbRandom::getObject(members, startIndex, endIndex);
}

void Group::clear() {
    length = 0;
    util::OrbArrayUtil::clearArray(members);
}

core::Ref<OrbTypedGroupIterator> Group::iterator(const Filter& filter) {
    return core::make<OrbTypedGroupIterator>(members, filter, core::Ref<core::Object>(this));
}

void Group::forEach(const Visitor& function) {
    eachMember([](const OrbBasic&) { return true; }, [&](OrbBasic* m) { function(m); });
}

void Group::forEachAlive(const Visitor& function) {
    eachMember([](const OrbBasic& m) { return m.exists && m.alive; }, [&](OrbBasic* m) { function(m); });
}

void Group::forEachDead(const Visitor& function) {
    eachMember([](const OrbBasic& m) { return !m.alive; }, [&](OrbBasic* m) { function(m); });
}

void Group::forEachExists(const Visitor& function) {
    eachMember([](const OrbBasic& m) { return m.exists; }, [&](OrbBasic* m) { function(m); });
}

void Group::forEachOfType(const core::ClassInfo& objectClass, const Visitor& function) {
    eachMember([&](const OrbBasic& m) { return objectClass.isInstance(&m); }, [&](OrbBasic* m) { function(m); });
}

int32_t Group::set_maxSize(int32_t size) {
    maxSize = absoluteSize(size);
    // The marker has to stay below the bound, as recycle reads the slot it points at before
    // wrapping it.
    if (_marker >= maxSize) _marker = 0;
    if (maxSize == 0 || _membersReleased || maxSize >= length) return maxSize;
    // Going from 4 slots to a bound of 2 destroys the members in slots 2 and 3 and then cuts the
    // list; cutting first would drop them without a destroy call.
    for (int32_t i = maxSize; i < length; ++i) {
        core::Ref<OrbBasic> member(memberAt(i));
        if (member) member->destroy();
    }
    util::OrbArrayUtil::setLength(members, maxSize);
    length = static_cast<int32_t>(members.size());
    return maxSize;
}

void Group::destroy() {
    OrbBasic::destroy();
    // A second destroy stops here, so the members are not walked again after their release.
    if (_membersReleased) return;
    eachMember([](const OrbBasic&) { return true; }, [](OrbBasic* m) { m->destroy(); });
    members.clear();
    _membersReleased = true;
}

// Members already out of existence are passed over, so their kill does not run again. The group's
// own kill comes last.
void Group::kill() {
    eachMember([](const OrbBasic& m) { return m.exists; }, [](OrbBasic* m) { m->kill(); });
    OrbBasic::kill();
}

void Group::update() {
    eachMember([](const OrbBasic& m) { return m.exists && m.active; }, [](OrbBasic* m) { m->update(); });
}

// Asks for visible where update asks for active, so an inactive member can still be drawn.
void Group::draw() {
    eachMember([](const OrbBasic& m) { return m.exists && m.visible; }, [](OrbBasic* m) { m->draw(); });
}

namespace {

// A by-name flag argument: absent or null takes the default.
bool flagArgument(std::span<const core::Value> args, size_t index, bool fallback) {
    return index < args.size() && !args[index].isNull() ? args[index].asBool() : fallback;
}

}  // namespace

// These entries serve access by name. A flag left out means splice false for remove and recurse
// true for setAll and callAll.
CORE_DEFINE_CLASS(Group, "orb.group.OrbTypedGroup", OrbBasic, [](core::ClassInfo& c) {
    util::fieldWithSetter(c, "maxSize", &Group::maxSize, &Group::set_maxSize);
    c.property("length", [](core::Object& o) { return core::Value(static_cast<Group&>(o).length); });
    c.property("_marker", [](core::Object& o) { return core::Value(static_cast<Group&>(o)._marker); });
    c.method("add", [](core::Object& o, std::span<const core::Value> a) {
        return core::Value(static_cast<Group&>(o).add(a.empty() ? nullptr : a[0].as<OrbBasic>()));
    });
    c.method("remove", [](core::Object& o, std::span<const core::Value> a) {
        return core::Value(
            static_cast<Group&>(o).remove(a.empty() ? nullptr : a[0].as<OrbBasic>(), flagArgument(a, 1, false)));
    });
    c.method("setAll", [](core::Object& o, std::span<const core::Value> a) {
        static_cast<Group&>(o).setAll(a.size() > 0 ? a[0].asString() : std::string(),
                                      a.size() > 1 ? a[1] : core::Value(), flagArgument(a, 2, true));
        return core::Value();
    });
    c.method("callAll", [](core::Object& o, std::span<const core::Value> a) {
        std::vector<core::Value> args;
        // Only a core::Array supplies arguments; without one the function is called with none.
        if (a.size() > 1)
            if (auto list = a[1].as<core::Array>()) args = list->items;
        static_cast<Group&>(o).callAll(a.size() > 0 ? a[0].asString() : std::string(), args, flagArgument(a, 2, true));
        return core::Value();
    });
    c.function("getFirstNull", &Group::getFirstNull);
    c.function("getFirstExisting", &Group::getFirstExisting);
    c.function("getFirstAlive", &Group::getFirstAlive);
    c.function("getFirstDead", &Group::getFirstDead);
    c.function("countLiving", &Group::countLiving);
    c.function("countDead", &Group::countDead);
    c.function("getRandom", &Group::getRandom);
    c.function("clear", &Group::clear);
    c.function("set_maxSize", &Group::set_maxSize);
})

}  // namespace orb::group

/*
 * Keeps the table of classes by dotted name and answers by-name access to the members of an
 * object. Each ClassInfo enters itself in the table when constructed and is then filled through
 * property and method. Lookups climb the parent chain, and the free functions at the end build on
 * them: they try the reflected members first, then the fields of a Record, and raise Error when
 * neither answers.
 */
#include "core/ClassInfo.h"

#include <unordered_map>

#include "core/Record.h"

namespace core {
namespace {

// A function-local static, built on first use: classes register from static initializers in many
// source files, whose order is not fixed, so a plain global might not exist yet.
std::unordered_map<std::string, const ClassInfo*>& registry() {
    static std::unordered_map<std::string, const ClassInfo*> classes;
    return classes;
}

}  // namespace

ClassInfo::ClassInfo(std::string dottedName, const ClassInfo* parent, Factory factory)
    : _name(std::move(dottedName)), _parent(parent), _factory(factory) {
    registry()[_name] = this;
}

Ref<Object> ClassInfo::create() const {
    if (!_factory) throw Error("Class " + _name + " cannot be created without constructor arguments");
    return _factory();
}

// Compares addresses, not names, which works because staticClass hands out one ClassInfo per
// class. For Main and its parent Sprite, Main.isSubclassOf(Sprite) is true at the second step, and
// the reverse runs out of parents.
bool ClassInfo::isSubclassOf(const ClassInfo& other) const noexcept {
    for (const ClassInfo* c = this; c; c = c->_parent)
        if (c == &other) return true;
    return false;
}

bool ClassInfo::isInstance(const Object* o) const noexcept { return o && o->classInfo().isSubclassOf(*this); }

ClassInfo& ClassInfo::property(std::string name, Getter get, Setter set) {
    // Adding a name again replaces the accessors in place, so names stay unique within a class and
    // the entry keeps its position.
    for (auto& p : _properties) {
        if (p.name == name) {
            p.get = std::move(get);
            p.set = std::move(set);
            return *this;
        }
    }
    _properties.push_back({std::move(name), std::move(get), std::move(set)});
    return *this;
}

ClassInfo& ClassInfo::method(std::string name, Method call) {
    for (auto& m : _methods) {
        if (m.name == name) {
            m.call = std::move(call);
            return *this;
        }
    }
    _methods.push_back({std::move(name), std::move(call)});
    return *this;
}

// The nearest class wins, so a property declared again in a subclass hides the parent's. The
// pointer leads into a vector, and adding another property to that class may invalidate it.
const ClassInfo::PropertyEntry* ClassInfo::findProperty(std::string_view name) const noexcept {
    for (const ClassInfo* c = this; c; c = c->_parent)
        for (const auto& p : c->_properties)
            if (p.name == name) return &p;
    return nullptr;
}

const ClassInfo::MethodEntry* ClassInfo::findMethod(std::string_view name) const noexcept {
    for (const ClassInfo* c = this; c; c = c->_parent)
        for (const auto& m : c->_methods)
            if (m.name == name) return &m;
    return nullptr;
}

const ClassInfo* ClassInfo::find(std::string_view dottedName) noexcept {
    auto& classes = registry();
    auto it = classes.find(std::string(dottedName));
    return it == classes.end() ? nullptr : it->second;
}

Value getProperty(Object& o, std::string_view name) {
    if (const auto* p = o.classInfo().findProperty(name)) return p->get(o);
    // A Record returns here whatever its get gives, so the errors below concern only other
    // objects.
    if (auto* r = dynamic_cast<Record*>(&o)) return r->get(name);
    if (const auto* m = o.classInfo().findMethod(name)) {
        (void)m;
        throw Error("Cannot read method " + std::string(name) + " of " + o.classInfo().name() + " as a value");
    }
    throw Error("Field " + std::string(name) + " not found on " + o.classInfo().name());
}

void setProperty(Object& o, std::string_view name, const Value& v) {
    if (const auto* p = o.classInfo().findProperty(name)) {
        if (!p->set) throw Error("Property " + std::string(name) + " of " + o.classInfo().name() + " is read-only");
        p->set(o, v);
        return;
    }
    if (auto* r = dynamic_cast<Record*>(&o)) {
        r->set(name, v);
        return;
    }
    throw Error("Field " + std::string(name) + " not found on " + o.classInfo().name());
}

bool hasProperty(Object& o, std::string_view name) {
    if (o.classInfo().findProperty(name)) return true;
    if (auto* r = dynamic_cast<Record*>(&o)) return r->has(name);
    return false;
}

Value callMethod(Object& o, std::string_view name, std::span<const Value> args) {
    if (const auto* m = o.classInfo().findMethod(name)) return m->call(o, args);
    if (auto* r = dynamic_cast<Record*>(&o)) {
        // A field that does not hold a function falls through to the error below.
        if (auto f = r->get(name).as<Function>()) return f->call(args);
    }
    throw Error("Method " + std::string(name) + " not found on " + o.classInfo().name());
}

}  // namespace core

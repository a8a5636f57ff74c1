#include "utilities/HighScoreObject.h"

#include "core/Number.h"
#include "platform/format/SerialClassRegistry.h"
#include "platform/format/Serializer.h"
#include "platform/format/Unserializer.h"

namespace utilities {

namespace {

core::Value nameValue(const std::optional<std::string>& name) { return name ? core::Value(*name) : core::Value(); }

}  // namespace

CORE_DEFINE_CLASS(HighScoreObject, "utilities.HighScoreObject", core::Object, [](core::ClassInfo& c) {
    c.property(
        "name", [](core::Object& o) { return nameValue(static_cast<HighScoreObject&>(o).name); },
        [](core::Object& o, const core::Value& v) {
            static_cast<HighScoreObject&>(o).name = v.isNull() ? std::nullopt : std::optional(v.toString());
        });
    c.field("score", &HighScoreObject::score);
})

void HighScoreObject::customSerialize(platform::format::Serializer& serializer) {
    serializer.serialize(nameValue(name));
    serializer.serialize(core::Value(score));
}

void HighScoreObject::customUnserialize(platform::format::Unserializer& unserializer) {
    const core::Value storedName = unserializer.unserialize();
    name = storedName.isNull() ? std::nullopt : std::optional(storedName.toString());
    score = unserializer.unserialize().asInt();
}

void HighScoreObject::registerSerialClass() {
    static const bool registered = [] {
        platform::format::SerialClassRegistry::add<HighScoreObject>("utilities.HighScoreObject");
        return true;
    }();
    (void)registered;
}

std::string HighScoreObject::toString() const {
    return (name ? *name : std::string("null")) + " " + core::formatInt(score);
}

namespace {
[[maybe_unused]] const bool serialClassRegistered = (HighScoreObject::registerSerialClass(), true);
}

}  // namespace utilities

/*
 * Turns a name and a score into their stored form and back, checking what comes back. The write
 * hook emits the name, then the score; the read hook takes them in that order and passes them
 * through storedName and storedScore. A refusal raises nothing: its reason lands in storedProblem,
 * which savedEntry in HighScoresHandler.cpp tests before using a record.
 */
#include "utilities/HighScoreObject.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "core/Number.h"
#include "core/Utf8.h"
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
            // Null takes the name away; any other value is kept as its text.
            static_cast<HighScoreObject&>(o).name = v.isNull() ? std::nullopt : std::optional(v.toString());
        });
    c.field("score", &HighScoreObject::score);
})

void HighScoreObject::customSerialize(platform::format::Serializer& serializer) {
    if (name)
        serializer.serializeString(*name);
    else
        serializer.serialize(core::Value());
    serializer.serialize(core::Value(score));
}

void HighScoreObject::customUnserialize(platform::format::Unserializer& unserializer) {
    // Both values are taken before either is judged, so a refused name still leaves the reader
    // past the whole record.
    const core::Value nameRead = unserializer.unserialize();
    const core::Value scoreRead = unserializer.unserialize();
    storedProblem.clear();
    name = std::nullopt;
    score = 0;
    if (auto sound = storedName(nameRead, storedProblem)) name = std::move(*sound);
    // A refused name ends the read with the score still 0, and its reason is not overwritten by
    // one about the score.
    if (!storedProblem.empty()) return;
    if (auto sound = storedScore(scoreRead, storedProblem)) score = *sound;
}

std::optional<int32_t> HighScoreObject::storedScore(const core::Value& value, std::string& problem) {
    if (value.isNull()) return 0;
    if (value.isInt()) return value.asInt();
    if (!value.isFloat()) {
        problem = "a score that is not a number";
        return std::nullopt;
    }
    // Cut toward zero before the range test: 12.9 gives 12, -3.7 gives -3, and 2147483647.5 still
    // passes as 2147483647.
    const double number = std::trunc(value.asFloat());
    // NaN fails both comparisons.
    if (!(number >= static_cast<double>(INT32_MIN) && number <= static_cast<double>(INT32_MAX))) {
        problem = "a score of " + core::formatFloat(value.asFloat()) + ", outside the 32-bit range";
        return std::nullopt;
    }
    return static_cast<int32_t>(number);
}

std::optional<std::optional<std::string>> HighScoreObject::storedName(const core::Value& value, std::string& problem) {
    // The outer optional tells whether the value is acceptable, the inner whether there is a name,
    // so null gives a filled outer holding an empty inner.
    if (value.isNull()) return std::optional<std::string>();
    const std::string* text = value.stringPtr();
    if (!text) {
        problem = "a name that is not a text";
        return std::nullopt;
    }
    // Counted by whole characters: a lead byte followed by any number of
    // stray continuation bytes is not one character but a broken text.
    size_t characters = 0;
    for (size_t at = 0; at < text->size(); ++characters) {
        const size_t start = at;
        // A replacement character that took one byte stood for a malformed one.
        if (core::decodeUtf8(*text, at) == core::kReplacementCharacter && at == start + 1) {
            problem = "a name that is not valid UTF-8 (a malformed byte at " + std::to_string(start) + ")";
            return std::nullopt;
        }
    }
    // Tested after the loop, so a malformed byte is reported ahead of excess length; 15 characters
    // pass, 16 are refused.
    if (characters > kMaxNameLength) {
        problem =
            "a name of " + std::to_string(characters) + " characters, more than " + std::to_string(kMaxNameLength);
        return std::nullopt;
    }
    return std::optional<std::string>(*text);
}

void HighScoreObject::registerSerialClass() {
    // The initialiser runs on the first call alone, so later calls add nothing to the registry.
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
// The comma yields true after the void call, so initialising this constant performs the
// registration.
[[maybe_unused]] const bool serialClassRegistered = (HighScoreObject::registerSerialClass(), true);
}

}  // namespace utilities

#pragma once
// One result of the high-score lists: a name (may be missing) and a score,
// higher is better. The local top five keeps these in the saved slot, and the
// online leaderboard's entries come back as these.
//
// Saved under the type name "utilities.HighScoreObject" through its two
// hooks: the name (a string, or null), then the score (an Int), nothing else.
// It is the only class the saved lists may name.

#include <cstdint>
#include <optional>
#include <string>

#include "core/ClassInfo.h"

namespace platform::format {
class Serializer;
class Unserializer;
}  // namespace platform::format

namespace utilities {

class HighScoreObject : public core::Object {
    CORE_CLASS(HighScoreObject)
public:
    // No name and score 0 until the read hook runs (the store's factory).
    HighScoreObject() = default;
    HighScoreObject(std::optional<std::string> name, int32_t score) : name(std::move(name)), score(score) {}

    std::optional<std::string> name;
    int32_t score = 0;

    virtual void customSerialize(platform::format::Serializer& serializer);
    virtual void customUnserialize(platform::format::Unserializer& unserializer);

    // Lets the value serialiser write and rebuild records of this class; done
    // once at start-up, and again harmlessly by every reader of saved lists.
    static void registerSerialClass();

    std::string toString() const override;
};

}  // namespace utilities

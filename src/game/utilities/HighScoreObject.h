#pragma once
// One result of the high-score lists: a name (may be missing) and a score,
// higher is better. The local top five keeps these in the saved slot, and the
// online leaderboard's entries come back as these.
//
// Saved under the type name "utilities.HighScoreObject" through its two
// hooks: the name (a string, or null), then the score (an Int), nothing else.
// It is the only class the saved lists may name.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "core/ClassInfo.h"
#include "core/Value.h"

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

    // As many characters as the name entry lets a name have.
    static constexpr size_t kMaxNameLength = 15;

    std::optional<std::string> name;
    int32_t score = 0;
    // Empty, or what made the stored contents that the read hook found no
    // sound record (a score out of the 32-bit range, a name too long): the
    // readers of saved lists leave such a record out.
    std::string storedProblem;

    virtual void customSerialize(platform::format::Serializer& serializer);
    virtual void customUnserialize(platform::format::Unserializer& unserializer);

    // A stored score as a score: null is 0, an Int is itself, a Float is its
    // integer part when that lies in the 32-bit range. Anything else (a
    // number beyond the range, not a number at all, NaN or an infinity) is
    // none, with the reason in `problem`.
    static std::optional<int32_t> storedScore(const core::Value& value, std::string& problem);
    // A stored name as a name: null (no name) or valid UTF-8 text of at most
    // kMaxNameLength characters. Anything else is none, with the reason in
    // `problem`.
    static std::optional<std::optional<std::string>> storedName(const core::Value& value, std::string& problem);

    // Lets the value serialiser write and rebuild records of this class; done
    // once at start-up, and again harmlessly by every reader of saved lists.
    static void registerSerialClass();

    std::string toString() const override;
};

}  // namespace utilities

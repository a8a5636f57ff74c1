#include "utilities/HighScoresHandler.h"

#include <algorithm>

#include "core/Trace.h"
#include "utilities/DataHandler.h"
#include "utilities/HighScoreObject.h"

namespace utilities {

core::Ref<core::Array> HighScoresHandler::top5Local;
bool HighScoresHandler::lastSaveFailed = false;

namespace {

constexpr int32_t kListLength = 5;

int32_t scoreOf(const core::Value& v) {
    auto record = v.as<HighScoreObject>();
    return record ? record->score : 0;
}

// A saved entry as a record: anything with a "name" and a "score" (the
// program only ever saves HighScoreObjects); null for anything else.
core::Ref<HighScoreObject> savedEntry(const core::Value& e) {
    core::Object* object = e.objectPtr();
    if (!object || !core::hasProperty(*object, "score") || !core::hasProperty(*object, "name")) return nullptr;
    const core::Value name = core::getProperty(*object, "name");
    return core::make<HighScoreObject>(name.isNull() ? std::nullopt : std::optional(name.toString()),
                                       core::getProperty(*object, "score").asInt());
}

}  // namespace

core::Ref<core::Array> HighScoresHandler::defaultList() {
    auto list = core::make<core::Array>();
    for (int32_t i = 0; i < kListLength; ++i) list->push(core::make<HighScoreObject>("VEXO", 0));
    return list;
}

core::Ref<core::Array> HighScoresHandler::getTop5Local() {
    if (top5Local) return top5Local;
    HighScoreObject::registerSerialClass();
    const core::Value stored = DataHandler::load(kSlot);
    if (auto list = stored.as<core::Array>()) {
        // Taken as it was stored: the program stores only lists it built.
        top5Local = core::make<core::Array>();
        int32_t skipped = 0;
        for (const core::Value& e : list->items) {
            if (auto record = savedEntry(e))
                top5Local->push(record);
            else
                ++skipped;
        }
        if (skipped > 0)
            core::trace("High scores: left out " + std::to_string(skipped) +
                        " saved entries that are not scores of the list \"" + kSlot + "\"");
        return top5Local;
    }
    if (!stored.isNull())
        core::trace(std::string("High scores: the saved slot \"") + kSlot +
                    "\" holds no list of scores; starting from the default list");
    top5Local = defaultList();
    return top5Local;
}

int32_t HighScoresHandler::pushScoreLocal(const std::string& name, int32_t score) {
    getTop5Local();
    auto entered = core::make<HighScoreObject>(name, score);
    std::vector<core::Value>& items = top5Local->items;
    items.emplace_back(entered);
    // Stable: a new result goes after every older result of the same score.
    std::stable_sort(items.begin(), items.end(),
                     [](const core::Value& a, const core::Value& b) { return scoreOf(a) > scoreOf(b); });
    if (items.size() > static_cast<size_t>(kListLength)) items.erase(items.begin() + kListLength);
    lastSaveFailed = !DataHandler::save(kSlot, top5Local);
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].objectPtr() == entered.get()) return static_cast<int32_t>(i);
    return -1;
}

void HighScoresHandler::resetScoreOnline() {
    top5Local = defaultList();
    lastSaveFailed = !DataHandler::save(kSlot, top5Local);
}

void HighScoresHandler::resetForTests() {
    top5Local = nullptr;
    top5Online = nullptr;
    lastSaveFailed = false;
    scoreOnlineAmount = 5;
    useServiceForTests(std::nullopt);
}

}  // namespace utilities

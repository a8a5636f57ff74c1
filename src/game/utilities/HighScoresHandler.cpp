#include "utilities/HighScoresHandler.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/PeakCount.h"
#include "core/Recycler.h"
#include "core/Reservations.h"
#include "core/Trace.h"
#include "utilities/DataHandler.h"
#include "utilities/HighScoreObject.h"

namespace utilities {

core::Ref<core::Array> HighScoresHandler::top5Local;
bool HighScoresHandler::lastSaveFailed = false;

namespace {

// How many valid entries the stored file held when that was more than the
// list keeps, until the first save after loading it; else 0. Such a file is
// kept aside before that save writes the five, so that no score it held is
// lost.
size_t storedLongerList = 0;

const std::string& slotInTrace() {
    static const std::string text = std::string("High scores: the saved list \"") + HighScoresHandler::kSlot + "\" ";
    return text;
}

int32_t scoreOf(const core::Value& v) {
    auto record = v.as<HighScoreObject>();
    return record ? record->score : 0;
}

// Best first; stable, so a result goes after every older result of the same
// score. The list of a push, at most one past the five, is sorted in place by
// insertion, which needs no room beside it.
void sortBestFirst(std::vector<core::Value>& items) {
    const auto better = [](const core::Value& a, const core::Value& b) { return scoreOf(a) > scoreOf(b); };
    if (items.size() > static_cast<size_t>(HighScoresHandler::kListLength) + 1) {
        std::stable_sort(items.begin(), items.end(), better);
        return;
    }
    for (auto next = items.begin(); next != items.end(); ++next)
        std::rotate(std::upper_bound(items.begin(), next, *next, better), next, next + 1);
}

// The record the next result is entered as: made with the list, and taken
// back from the list when a push drops it and nobody else holds it.
core::Ref<HighScoreObject> nextEntry;

// The score whose text is the longest: the save is readied with it.
constexpr int32_t kLongestScore = INT32_MIN;
// The longest name and score text entered since the save was readied, for
// the ledger of room made ahead.
core::PeakCount longestNameEntered;
core::PeakCount longestScoreEntered;

// The characters of the score's decimal text.
size_t scoreTextLength(int32_t score) {
    size_t length = score < 0 ? 2 : 1;
    for (int64_t rest = score < 0 ? -int64_t{score} : score; rest >= 10; rest /= 10) ++length;
    return length;
}

core::Ref<HighScoreObject> takeNextEntry(const std::string& name, int32_t score) {
    core::Ref<HighScoreObject> entry = std::move(nextEntry);
    if (!entry) return core::make<HighScoreObject>(name, score);
    entry->name = name;
    entry->score = score;
    entry->storedProblem.clear();
    return entry;
}

// Writes the list, keeping a longer stored file aside first (with one trace
// line).
void saveList() {
    if (storedLongerList > 0) {
        core::trace(slotInTrace() + "is valid and holds " + std::to_string(storedLongerList) +
                    " scores, more than the five a save keeps; " +
                    DataHandler::keepWholeAside(HighScoresHandler::kSlot));
        storedLongerList = 0;
    }
    HighScoresHandler::lastSaveFailed = !DataHandler::save(HighScoresHandler::kSlot, HighScoresHandler::top5Local);
}

// A saved entry as a record: anything with a valid "name" and "score" (the
// program only ever saves HighScoreObjects); null, with the reason in
// `problem`, for anything else.
core::Ref<HighScoreObject> savedEntry(const core::Value& e, std::string& problem) {
    if (auto record = e.as<HighScoreObject>()) {
        if (!record->storedProblem.empty()) {
            problem = record->storedProblem;
            return nullptr;
        }
        return core::make<HighScoreObject>(record->name, record->score);
    }
    core::Object* object = e.objectPtr();
    if (!object || !core::hasProperty(*object, "score") || !core::hasProperty(*object, "name")) {
        problem = "not a score with a name";
        return nullptr;
    }
    auto name = HighScoreObject::storedName(core::getProperty(*object, "name"), problem);
    if (!name) return nullptr;
    auto score = HighScoreObject::storedScore(core::getProperty(*object, "score"), problem);
    if (!score) return nullptr;
    return core::make<HighScoreObject>(std::move(*name), *score);
}

}  // namespace

core::Ref<core::Array> HighScoresHandler::defaultList() {
    auto list = core::make<core::Array>();
    list->items.reserve(kListLength + 1);
    for (int32_t i = 0; i < kListLength; ++i) list->push(core::make<HighScoreObject>("VEXO", 0));
    return list;
}

core::Ref<core::Array> HighScoresHandler::getTop5Local() {
    if (top5Local) return top5Local;
    if (!nextEntry) nextEntry = core::make<HighScoreObject>(std::string(), 0);
    HighScoreObject::registerSerialClass();
    const core::Value stored = DataHandler::load(kSlot);
    // A file that is not used as it stands is kept aside before anything
    // can overwrite it: the next save starts a new one.
    const std::string& slot = slotInTrace();
    if (auto list = stored.as<core::Array>()) {
        // Taken as it was stored: the program stores only lists it built.
        top5Local = core::make<core::Array>();
        size_t refused = 0, first = 0;
        std::string firstProblem;
        for (size_t i = 0; i < list->items.size(); ++i) {
            std::string problem;
            if (auto record = savedEntry(list->items[i], problem)) {
                top5Local->push(record);
            } else if (refused++ == 0) {
                first = i + 1;
                firstProblem = problem;
            }
        }
        const size_t valid = top5Local->items.size();
        // Room for the entry a push sorts in before the sixth goes.
        top5Local->items.reserve(std::max(valid, static_cast<size_t>(kListLength)) + 1);
        // The list shows from the start what a save will keep: the best
        // five. (Everything past the fifth goes, not only a sixth: a file can
        // hold more, though the program writes none.)
        const bool longer = valid > static_cast<size_t>(kListLength);
        if (longer) {
            sortBestFirst(top5Local->items);
            top5Local->items.erase(top5Local->items.begin() + kListLength, top5Local->items.end());
        }
        if (refused > 0)
            core::trace(slot + "holds " + std::to_string(refused) + " of " + std::to_string(list->items.size()) +
                        " entries that are not valid scores (the first is entry " + std::to_string(first) + ", " +
                        firstProblem + "); starting from the " + (longer ? "best five of the " : "") +
                        std::to_string(valid) + " valid ones; " + DataHandler::keepAside(kSlot));
        else if (longer)
            storedLongerList = valid;
        return top5Local;
    }
    if (!stored.isNull())
        core::trace(slot + "holds no list of scores; starting from the default list; " + DataHandler::keepAside(kSlot));
    top5Local = defaultList();
    return top5Local;
}

int32_t HighScoresHandler::pushScoreLocal(const std::string& name, int32_t score) {
    getTop5Local();
    longestNameEntered.held(name.size());
    longestScoreEntered.held(scoreTextLength(score));
    core::Ref<HighScoreObject> entered = takeNextEntry(name, score);
    std::vector<core::Value>& items = top5Local->items;
    items.emplace_back(entered);
    sortBestFirst(items);
    // The list held five at most, so at most one goes, and a place answered
    // is 0 to 4. The one that goes is the next result's record, unless
    // someone still holds it.
    if (items.size() > static_cast<size_t>(kListLength)) {
        core::Ref<HighScoreObject> dropped = items.back().as<HighScoreObject>();
        items.erase(items.begin() + kListLength, items.end());
        if (dropped && dropped != entered && core::heldByNobodyElse(*dropped)) nextEntry = std::move(dropped);
    }
    saveList();
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].objectPtr() == entered.get()) return static_cast<int32_t>(i);
    if (!nextEntry && core::heldByNobodyElse(*entered)) nextEntry = std::move(entered);
    return -1;
}

void HighScoresHandler::readyToEnter(const std::string& name) {
    getTop5Local();
    if (!nextEntry) nextEntry = core::make<HighScoreObject>(std::string(), 0);
    if (!nextEntry->name) nextEntry->name.emplace();
    nextEntry->name->reserve(name.size());
    // The list saved then holds five of these six, the result's score
    // written in no more text than the longest score's.
    auto comingList = core::make<core::Array>(top5Local->items);
    const auto readied = core::make<HighScoreObject>(name, kLongestScore);
    comingList->push(readied);
    DataHandler::readyToSave(kSlot, core::Value(comingList));
    longestNameEntered.restart(0);
    longestScoreEntered.restart(0);
    // The ledger reads the room from what was readied, not from the lengths
    // meant: the name's room as reserved, the score text of the score the
    // save was readied with. A reserve that fell short shows.
    core::Reservations::asked("high-score entry's name", nextEntry->name->capacity(),
                              [] { return longestNameEntered.most(); });
    core::Reservations::asked("high-score entry's score text", scoreTextLength(readied->score),
                              [] { return longestScoreEntered.most(); });
}

void HighScoresHandler::resetScoreOnline() {
    top5Local = defaultList();
    saveList();
}

void HighScoresHandler::resetForTests() {
    top5Local = nullptr;
    top5Online = nullptr;
    lastSaveFailed = false;
    storedLongerList = 0;
    nextEntry = nullptr;
    scoreOnlineAmount = 5;
    useServiceForTests(std::nullopt);
}

}  // namespace utilities

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "core/Record.h"
#include "core/Reservations.h"
#include "platform/format/Serializer.h"
#include "platform/format/Unserializer.h"
#include "platform/net/SharedObject.h"
#include "support/ReservationsLedger.h"
#include "support/SanitizerAllocations.h"
#include "support/TraceCapture.h"
#include "support/platform/TemporaryStore.h"
#include "utilities/DataHandler.h"
#include "utilities/HighScoreObject.h"
#include "utilities/HighScoresHandler.h"

namespace high_scores_test {

using utilities::DataHandler;
using utilities::HighScoreObject;
using utilities::HighScoresHandler;

using Entry = std::pair<std::string, int32_t>;
using Entries = std::vector<Entry>;

Entries entriesOf(const core::Ref<core::Array>& list) {
    Entries out;
    if (!list) return out;
    for (const core::Value& v : list->items) {
        auto r = v.as<HighScoreObject>();
        out.emplace_back(r ? r->name.value_or("<null>") : "<not a record>", r ? r->score : 0);
    }
    return out;
}

core::Ref<core::Array> listOf(const Entries& entries) {
    auto list = core::make<core::Array>();
    for (const auto& [name, score] : entries) list->push(core::make<HighScoreObject>(name, score));
    return list;
}

const Entries kDefaults(5, Entry{"VEXO", 0});

class HighScoresHandlerTest : public ::testing::Test {
protected:
    void SetUp() override { HighScoresHandler::resetForTests(); }
    void TearDown() override {
        platform::net::SharedObject::setFolderReadOnlyForTests(false);
        HighScoresHandler::resetForTests();
    }

    // What the next run finds in the slot.
    Entries saved() {
        store.restart();
        return entriesOf(DataHandler::load(HighScoresHandler::kSlot).as<core::Array>());
    }

    testsupport::TemporaryStore store;
    testsupport::TraceCapture trace;
};

TEST_F(HighScoresHandlerTest, AFreshStoreGivesTheDefaultListAndWritesNothing) {
    auto list = HighScoresHandler::getTop5Local();
    EXPECT_EQ(entriesOf(list), kDefaults);
    EXPECT_NE(list->get(0).objectPtr(), list->get(1).objectPtr()) << "five separate records";
    EXPECT_EQ(HighScoresHandler::getTop5Local(), list) << "the same list object every time";
    EXPECT_FALSE(std::filesystem::exists(store.file(HighScoresHandler::kSlot)));
    EXPECT_TRUE(trace.lines.empty());
}

// The record a push drops is the next result's record, unless someone
// still holds it (a page showing it): what they hold keeps its name and
// score. Results that drop out themselves and others that enter follow one
// another as new records would.
TEST_F(HighScoresHandlerTest, ADroppedRecordIsEnteredAgainOnlyIfNobodyHoldsIt) {
    auto list = HighScoresHandler::getTop5Local();
    const core::Ref<HighScoreObject> held = list->get(4).as<HighScoreObject>();
    EXPECT_EQ(HighScoresHandler::pushScoreLocal("A", 5), 0);
    EXPECT_EQ(HighScoresHandler::pushScoreLocal("B", 4), 1);
    EXPECT_EQ(held->name, "VEXO");
    EXPECT_EQ(held->score, 0);
    EXPECT_EQ(HighScoresHandler::pushScoreLocal("C", -1), -1);
    EXPECT_EQ(HighScoresHandler::pushScoreLocal("D", 3), 2);
    EXPECT_EQ(HighScoresHandler::pushScoreLocal("E", 0), -1);
    EXPECT_EQ(HighScoresHandler::pushScoreLocal("F", 6), 0);
    const Entries after{{"F", 6}, {"A", 5}, {"B", 4}, {"D", 3}, {"VEXO", 0}};
    EXPECT_EQ(entriesOf(list), after);
    EXPECT_EQ(saved(), after);
    EXPECT_EQ(held->name, "VEXO");
}

TEST_F(HighScoresHandlerTest, InsertionRanks) {
    struct Case {
        Entries before;
        Entry result;
        int32_t rank;
        Entries after;
    };
    const Entries five{{"A", 50}, {"B", 40}, {"C", 30}, {"D", 20}, {"E", 10}};
    const Case cases[] = {
        {kDefaults, {"AAA", 3}, 0, {{"AAA", 3}, {"VEXO", 0}, {"VEXO", 0}, {"VEXO", 0}, {"VEXO", 0}}},
        // Ties go after every older equal score: this one drops out.
        {kDefaults, {"BBB", 0}, -1, kDefaults},
        {kDefaults, {"NEG", -4}, -1, kDefaults},
        {five, {"X", 10}, -1, five},
        {five, {"X", 11}, 4, {{"A", 50}, {"B", 40}, {"C", 30}, {"D", 20}, {"X", 11}}},
        {five, {"X", 20}, 4, {{"A", 50}, {"B", 40}, {"C", 30}, {"D", 20}, {"X", 20}}},
        {five, {"X", 51}, 0, {{"X", 51}, {"A", 50}, {"B", 40}, {"C", 30}, {"D", 20}}},
        {five, {"X", 35}, 2, {{"A", 50}, {"B", 40}, {"X", 35}, {"C", 30}, {"D", 20}}},
        // Short lists keep everything; negative scores sort below 0.
        {{}, {"ONE", 7}, 0, {{"ONE", 7}}},
        {{{"P", 0}}, {"N", -1}, 1, {{"P", 0}, {"N", -1}}},
        // The highest score there is stays, and a tie with it goes after it.
        {{{"MAX", 2147483647}}, {"X", 2147483647}, 1, {{"MAX", 2147483647}, {"X", 2147483647}}},
        // A stored list is taken unsorted; the sort orders it, one record goes.
        {{{"L", 1}, {"H", 9}, {"M", 5}, {"Z", 0}, {"Y", 0}},
         {"Q", 2},
         2,
         {{"H", 9}, {"M", 5}, {"Q", 2}, {"L", 1}, {"Z", 0}}},
        // A stored list of more than five (unsorted): the best five stay,
        // whichever place the result takes.
        {{{"G", 10}, {"A", 70}, {"F", 20}, {"B", 60}, {"C", 50}, {"D", 40}, {"E", 30}},
         {"X", 5},
         -1,
         {{"A", 70}, {"B", 60}, {"C", 50}, {"D", 40}, {"E", 30}}},
        {{{"G", 10}, {"A", 70}, {"F", 20}, {"B", 60}, {"C", 50}, {"D", 40}, {"E", 30}},
         {"X", 45},
         3,
         {{"A", 70}, {"B", 60}, {"C", 50}, {"X", 45}, {"D", 40}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.before) + " + " + testing::PrintToString(c.result));
        HighScoresHandler::resetForTests();
        std::filesystem::remove(store.file(HighScoresHandler::kSlot));
        if (c.before != kDefaults) {
            ASSERT_TRUE(DataHandler::save(HighScoresHandler::kSlot, listOf(c.before)));
        }
        store.restart();
        auto list = HighScoresHandler::getTop5Local();
        EXPECT_EQ(HighScoresHandler::pushScoreLocal(c.result.first, c.result.second), c.rank);
        EXPECT_EQ(HighScoresHandler::getTop5Local(), list) << "changed in place";
        EXPECT_EQ(entriesOf(list), c.after);
        EXPECT_FALSE(HighScoresHandler::lastSaveFailed);
        EXPECT_EQ(saved(), c.after) << "every result is saved, even one that did not enter";
    }
}

// Readied for a result under a name, entering it and saving the list
// allocate nothing, whatever the list it meets and whether it enters, and
// nothing entered holds more than the room readied for it (the ledger of
// room made ahead, kept in builds with assertions on).
TEST_F(HighScoresHandlerTest, AResultReadiedForIsEnteredWithoutAllocating) {
    // Fifteen letters of two bytes, each written as six.
    std::string longName;
    for (int i = 0; i < 15; ++i) longName += "\u00c9";
    // Fifteen letters in 32 bytes, where a string's room steps up: room one
    // byte short of the name is short of it, not rounded up past it.
    std::string steppingName = "\u20ac\u20ac";
    for (int i = 0; i < 13; ++i) steppingName += "\u00c9";
    const Entries five{{"A", 9}, {"B", 8}, {"C", 7}, {"D", 6}, {"E", 5}};
    struct Case {
        Entries before;
        Entry result;
        int32_t rank;
    } cases[] = {
        {kDefaults, {"RED FOX", 7}, 0},   {kDefaults, {"RED FOX", 0}, -1}, {five, {longName, INT32_MIN}, -1},
        {five, {longName, INT32_MAX}, 0}, {{{"A", 9}}, {longName, 1}, 1},  {five, {steppingName, 10}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.before) + " + " + testing::PrintToString(c.result));
        HighScoresHandler::resetForTests();
        std::filesystem::remove(store.file(HighScoresHandler::kSlot));
        if (c.before != kDefaults) {
            ASSERT_TRUE(DataHandler::save(HighScoresHandler::kSlot, listOf(c.before)));
        }
        store.restart();
        core::Reservations::startAfresh();
        HighScoresHandler::readyToEnter(c.result.first);
        const int64_t before = testsupport::allocationsSoFar();
        const int32_t rank = HighScoresHandler::pushScoreLocal(c.result.first, c.result.second);
        if (testsupport::countingAllocations()) {
            EXPECT_EQ(testsupport::allocationsSoFar() - before, 0);
        }
        EXPECT_EQ(core::Reservations::overruns(), "");
        EXPECT_EQ(rank, c.rank);
        EXPECT_FALSE(HighScoresHandler::lastSaveFailed);
        EXPECT_EQ(saved(), entriesOf(HighScoresHandler::getTop5Local()));
    }
}

// The ledger reads an entered score's text as long as its decimal text,
// digit for digit where another digit or a sign comes in and at the
// extremes: a count one short of a score's text hides an allocation.
TEST_F(HighScoresHandlerTest, AnEnteredScoresTextCountsEachOfItsCharacters) {
    if (!core::Reservations::kKept) GTEST_SKIP() << "the ledger is kept in builds with assertions on";
    const struct {
        int32_t score;
        size_t length;
    } cases[] = {
        {0, 1},  {9, 1},   {10, 2},   {99, 2},  {100, 3},        {-1, 2},
        {-9, 2}, {-10, 3}, {-100, 4}, {-99, 3}, {INT32_MAX, 10}, {INT32_MIN, 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.score);
        ASSERT_EQ(std::to_string(c.score).size(), c.length) << "the case's own count";
        HighScoresHandler::resetForTests();
        core::Reservations::startAfresh();
        HighScoresHandler::readyToEnter("A");
        HighScoresHandler::pushScoreLocal("A", c.score);
        const std::optional<core::Reservations::Entry> text = testsupport::ledgerEntry("high-score entry's score text");
        ASSERT_TRUE(text);
        EXPECT_EQ(text->peak, c.length);
        EXPECT_EQ(text->asked, std::to_string(INT32_MIN).size()) << "room for the longest score's text";
    }
}

TEST_F(HighScoresHandlerTest, ResetSavesTheDefaultList) {
    HighScoresHandler::pushScoreLocal("AAA", 9);
    auto before = HighScoresHandler::getTop5Local();
    HighScoresHandler::resetScoreOnline();
    EXPECT_NE(HighScoresHandler::getTop5Local(), before);
    EXPECT_EQ(entriesOf(HighScoresHandler::getTop5Local()), kDefaults);
    EXPECT_EQ(saved(), kDefaults);
}

TEST_F(HighScoresHandlerTest, AFailedSaveIsReportedAndTheNextOneWritesEverything) {
    HighScoresHandler::pushScoreLocal("FIRST", 5);
    std::filesystem::remove_all(store.folder);
    std::ofstream(store.folder) << "a file where the folder was";
    EXPECT_EQ(HighScoresHandler::pushScoreLocal("LOST?", 8), 0);
    EXPECT_TRUE(HighScoresHandler::lastSaveFailed);
    EXPECT_TRUE(trace.contains("couldnt write..."));
    std::filesystem::remove(store.folder);
    EXPECT_EQ(HighScoresHandler::pushScoreLocal("THIRD", 1), 2);
    EXPECT_FALSE(HighScoresHandler::lastSaveFailed);
    EXPECT_EQ(saved(), (Entries{{"LOST?", 8}, {"FIRST", 5}, {"THIRD", 1}, {"VEXO", 0}, {"VEXO", 0}}));
}

TEST_F(HighScoresHandlerTest, ACorruptSaveIsKeptAsideAndTheDefaultsAreUsed) {
    std::filesystem::create_directories(store.folder);
    std::ofstream(store.file(HighScoresHandler::kSlot)) << "oy4:dataaCy20:utilities.Nonexistenty1:Xi3gg";
    EXPECT_EQ(entriesOf(HighScoresHandler::getTop5Local()), kDefaults);
    EXPECT_TRUE(trace.contains("could not read"));
    bool keptAside = false;
    for (const auto& f : std::filesystem::directory_iterator(store.folder))
        keptAside = keptAside || f.path().filename().string().starts_with("zorpvroktztop5.sav.corrupt-");
    EXPECT_TRUE(keptAside);
    // The next result starts a new file beside the kept one.
    EXPECT_EQ(HighScoresHandler::pushScoreLocal("NEW", 1), 0);
    EXPECT_EQ(saved().front(), (Entry{"NEW", 1}));
}

TEST_F(HighScoresHandlerTest, StoredValuesThatAreNotScores) {
    // An empty list stays empty; the next result makes a list of one.
    ASSERT_TRUE(DataHandler::save(HighScoresHandler::kSlot, core::make<core::Array>()));
    store.restart();
    EXPECT_EQ(HighScoresHandler::getTop5Local()->length(), 0);
    EXPECT_EQ(HighScoresHandler::pushScoreLocal("SOLO", 2), 0);
    EXPECT_EQ(saved(), (Entries{{"SOLO", 2}}));

    // Not a list: the default list, said on the trace.
    HighScoresHandler::resetForTests();
    ASSERT_TRUE(DataHandler::save(HighScoresHandler::kSlot, "not a list"));
    store.restart();
    EXPECT_EQ(entriesOf(HighScoresHandler::getTop5Local()), kDefaults);
    EXPECT_TRUE(trace.contains("holds no list of scores"));

    // Entries that are no scores are left out; records with the two fields
    // count.
    HighScoresHandler::resetForTests();
    auto mixed = core::make<core::Array>();
    mixed->push(7);
    mixed->push(core::make<core::Record>(
        std::initializer_list<std::pair<std::string, core::Value>>{{"name", "REC"}, {"score", 4}}));
    mixed->push(core::make<HighScoreObject>("OBJ", 6));
    mixed->push(core::make<core::Record>(std::initializer_list<std::pair<std::string, core::Value>>{{"x", 1}}));
    // One of the two fields is not enough, whichever it is.
    mixed->push(core::make<core::Record>(std::initializer_list<std::pair<std::string, core::Value>>{{"name", "HALF"}}));
    mixed->push(core::make<core::Record>(std::initializer_list<std::pair<std::string, core::Value>>{{"score", 9}}));
    ASSERT_TRUE(DataHandler::save(HighScoresHandler::kSlot, mixed));
    store.restart();
    EXPECT_EQ(entriesOf(HighScoresHandler::getTop5Local()), (Entries{{"REC", 4}, {"OBJ", 6}}));
    EXPECT_TRUE(trace.contains("holds 4 of 6 entries that are not valid scores"));
}

// A file that decodes but is not used as it stands (not a list, entries that
// are not scores, a score beyond the 32-bit range, a name longer than the
// name entry allows) is kept aside with one trace line, and the next result
// starts a new file: the player's file is never overwritten.
TEST_F(HighScoresHandlerTest, FilesNotUsedAsTheyStandAreKeptAside) {
    const std::string record = "Cy25:utilities.HighScoreObject";
    const auto list = [](const std::string& items) { return "oy4:dataa" + items + "hg"; };
    const auto fifteenOf = [](const std::string& one) {
        std::string fifteen;
        for (int i = 0; i < 15; ++i) fifteen += one;
        return fifteen;
    };
    const auto anonymous = [](const std::string& name, const std::string& score) {
        return "oy4:name" + name + "y5:score" + score + "g";
    };
    // Any bytes as a stored text, each one escaped.
    const auto text = [](const std::string& bytes) {
        static const char kHex[] = "0123456789ABCDEF";
        std::string escaped;
        for (unsigned char c : bytes) escaped += {'%', kHex[c >> 4], kHex[c & 15]};
        return "y" + std::to_string(escaped.size()) + ":" + escaped;
    };
    struct Case {
        const char* what;
        std::string file;
        Entries loaded;
        const char* trace;  // null: used as it stands
    };
    const Case cases[] = {
        {"a text", "oy4:datay3:abcg", kDefaults, "holds no list of scores"},
        {"a number", "oy4:datai7g", kDefaults, "holds no list of scores"},
        {"no scores", list("i7y1:xn"), {}, "holds 3 of 3 entries that are not valid scores (the first is entry 1"},
        {"a score of 3e9",
         list(record + "y3:BIGd3000000000g" + record + "y2:OKi5g"),
         {{"OK", 5}},
         "outside the 32-bit range"},
        {"a score of -3e9", list(anonymous("y1:A", "d-3e9")), {}, "outside the 32-bit range"},
        {"a score of 1e300", list(record + "y1:Ad1e300g"), {}, "outside the 32-bit range"},
        {"a NaN score", list(record + "y1:Akg"), {}, "outside the 32-bit range"},
        {"a score of -inf", list(anonymous("y1:A", "m")), {}, "outside the 32-bit range"},
        {"a text score", list(anonymous("y1:A", "y2:12")), {}, "a score that is not a number"},
        {"a name of 16", list(record + "y16:ABCDEFGHIJKLMNOPi5g"), {}, "a name of 16 characters, more than 15"},
        // One lead byte and any number of continuation bytes is no
        // one-character name (written back, megabytes of them would be three
        // times as many again).
        {"a lead byte and 256 continuations",
         list(record + text("A" + std::string(256, '\x80')) + "i5g"),
         {},
         "a name that is not valid UTF-8 (a malformed byte at 1)"},
        {"a stray continuation", list(record + text("\x80") + "i5g"), {}, "not valid UTF-8"},
        {"an overlong slash", list(record + text("A\xC0\xAF") + "i5g"), {}, "not valid UTF-8"},
        {"a surrogate", list(record + text("\xED\xA0\x80") + "i5g"), {}, "not valid UTF-8"},
        {"a cut-off sequence", list(anonymous(text("AB\xE2\x82"), "i5")), {}, "not valid UTF-8"},
        {"a byte never in UTF-8", list(record + text("\xFF") + "i5g"), {}, "not valid UTF-8"},
        {"16 four-byte characters",
         list(record + text(fifteenOf("\xF0\x9F\x98\x80") + "\xF0\x9F\x98\x80") + "i5g"),
         {},
         "a name of 16 characters, more than 15"},
        {"a score of 2^31", list(record + "y1:Ad2147483648g"), {}, "outside the 32-bit range"},
        {"a numeric name", list(anonymous("i3", "i3")), {}, "a name that is not a text"},
        {"a second bad entry", list(record + "y2:OKi9g" + record + "y1:Bd1e10g"), {{"OK", 9}}, "entry 2"},
        // Sound: both edges of the range, as integers and as floats, a whole
        // score kept as a float, names of fifteen characters of two and four
        // bytes each (a replacement character among them), no name. (Five at
        // most to a list: a longer one is kept aside at the save, see below.)
        {"sound edges",
         list(record + "y15:ABCDEFGHIJKLMNOi2147483647g" + anonymous("y90:" + fifteenOf("%C3%84"), "d-2147483648") +
              record + "nd41.9g" + record + "y3:MAXd2147483647g" + record + "y3:MINi-2147483648g"),
         {{"ABCDEFGHIJKLMNO", 2147483647},
          {fifteenOf("\xC3\x84"), -2147483648},
          {"<null>", 41},
          {"MAX", 2147483647},
          {"MIN", -2147483648}},
         nullptr},
        {"sound four-byte characters",
         list(record + text(fifteenOf("\xF0\x9F\x98\x80").substr(4) + "\xEF\xBF\xBD") + "i1g"),
         {{fifteenOf("\xF0\x9F\x98\x80").substr(4) + "\xEF\xBF\xBD", 1}},
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HighScoresHandler::resetForTests();
        std::filesystem::remove_all(store.folder);
        std::filesystem::create_directories(store.folder);
        const std::string file = store.file(HighScoresHandler::kSlot);
        std::ofstream(file) << c.file;
        store.restart();
        trace.lines.clear();
        EXPECT_EQ(entriesOf(HighScoresHandler::getTop5Local()), c.loaded);
        if (c.trace) {
            ASSERT_EQ(trace.lines.size(), 1u) << testing::PrintToString(trace.lines);
            EXPECT_NE(trace.lines[0].find(c.trace), std::string::npos) << trace.lines[0];
            EXPECT_NE(trace.lines[0].find("kept as " + file + ".corrupt-1"), std::string::npos) << trace.lines[0];
        } else {
            EXPECT_TRUE(trace.lines.empty()) << testing::PrintToString(trace.lines);
        }
        HighScoresHandler::pushScoreLocal("NEW", 1);
        std::ifstream kept(file + ".corrupt-1");
        EXPECT_EQ(kept.is_open(), c.trace != nullptr);
        if (c.trace) {
            std::string bytes((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
            EXPECT_EQ(bytes, c.file) << "the player's file as it was";
        }
        EXPECT_TRUE(std::filesystem::exists(file));
    }
}

// A valid stored list of more than five is the player's too: the list shows
// the best five from the start, which is what a save keeps, and before the
// first save writes them the file is kept aside whole ("<file>.kept-1") with
// one trace line that says so, so that none of its scores is gone. No line
// calls the valid file unusable or corrupt, also when the folder cannot be
// written at first. Five or fewer are written over as usual.
TEST_F(HighScoresHandlerTest, ALongerStoredListIsKeptAsideBeforeASaveLeavesAnyOut) {
    const std::string file = store.file(HighScoresHandler::kSlot);
    // "P0" 100 .. "P11" 89, stored worst first.
    const auto stored = [](int count) {
        Entries entries;
        for (int i = count - 1; i >= 0; --i) entries.emplace_back("P" + std::to_string(i), 100 - i);
        return entries;
    };
    const Entries bestFive{{"P0", 100}, {"P1", 99}, {"P2", 98}, {"P3", 97}, {"P4", 96}};
    struct Case {
        const char* what;
        int count;
        bool reset;              // the save is a reset, not a result
        bool readOnlyFirstSave;  // the folder cannot be written at the first save
    };
    const Case cases[] = {
        {"twelve, a result", 12, false, false}, {"six, a result", 6, false, false},
        {"twelve, a reset", 12, true, false},   {"twelve, read-only at the first save", 12, false, true},
        {"five, a result", 5, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HighScoresHandler::resetForTests();
        std::filesystem::remove_all(store.folder);
        store.restart();
        ASSERT_TRUE(DataHandler::save(HighScoresHandler::kSlot, listOf(stored(c.count))));
        const std::string before = [&] {
            std::ifstream in(file);
            return std::string(std::istreambuf_iterator<char>(in), {});
        }();
        store.restart();
        trace.lines.clear();
        const bool longer = c.count > 5;
        EXPECT_EQ(entriesOf(HighScoresHandler::getTop5Local()), longer ? bestFive : stored(c.count));
        EXPECT_TRUE(trace.lines.empty()) << "nothing is done before a save";

        platform::net::SharedObject::setFolderReadOnlyForTests(c.readOnlyFirstSave);
        if (c.reset)
            HighScoresHandler::resetScoreOnline();
        else
            EXPECT_EQ(HighScoresHandler::pushScoreLocal("LOW", 1), -1);
        platform::net::SharedObject::setFolderReadOnlyForTests(false);
        if (c.readOnlyFirstSave) {
            EXPECT_TRUE(HighScoresHandler::lastSaveFailed);
            std::ifstream in(file);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before) << "not written over";
            HighScoresHandler::pushScoreLocal("LOW", 1);
        }
        EXPECT_FALSE(HighScoresHandler::lastSaveFailed);
        std::ifstream kept(file + ".kept-1");
        EXPECT_EQ(kept.is_open(), longer);
        EXPECT_FALSE(std::filesystem::exists(file + ".corrupt-1"));
        if (longer) {
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), before) << "every score, as stored";
            ASSERT_FALSE(trace.lines.empty());
            EXPECT_NE(trace.lines[0].find("is valid and holds " + std::to_string(c.count) +
                                          " scores, more than the five a save keeps"),
                      std::string::npos)
                << trace.lines[0];
            for (const std::string& line : trace.lines)
                for (const char* untrue : {"unusable", "corrupt", "sound"})
                    EXPECT_EQ(line.find(untrue), std::string::npos) << line;
            if (c.readOnlyFirstSave) {
                ASSERT_EQ(trace.lines.size(), 3u) << testing::PrintToString(trace.lines);
                EXPECT_NE(trace.lines[0].find("could not be kept aside"), std::string::npos) << trace.lines[0];
                EXPECT_NE(trace.lines[1].find("would lose what it holds"), std::string::npos) << trace.lines[1];
                EXPECT_NE(trace.lines[2].find("kept whole as " + file + ".kept-1"), std::string::npos)
                    << trace.lines[2];
            } else {
                ASSERT_EQ(trace.lines.size(), 1u) << testing::PrintToString(trace.lines);
                EXPECT_NE(trace.lines[0].find("kept as " + file + ".kept-1"), std::string::npos) << trace.lines[0];
            }
        } else {
            EXPECT_TRUE(trace.lines.empty()) << testing::PrintToString(trace.lines);
        }
        EXPECT_EQ(saved(), c.reset ? kDefaults : bestFive);

        // Only the first save keeps a file aside.
        trace.lines.clear();
        HighScoresHandler::pushScoreLocal("LOW", 1);
        EXPECT_FALSE(std::filesystem::exists(file + ".kept-2"));
        EXPECT_TRUE(trace.lines.empty()) << testing::PrintToString(trace.lines);
    }
}

// The file not used as it stands is the player's only copy while it cannot be
// kept aside (a folder that cannot be written at load, every name for a copy
// taken): saves are refused and the game goes on with the list in memory;
// once it can be kept aside, the next save does so first.
TEST_F(HighScoresHandlerTest, AFileThatCannotBeKeptAsideIsNotSavedOver) {
    const std::string file = store.file(HighScoresHandler::kSlot);
    const std::string lastName = file + ".corrupt-" + std::to_string(platform::net::SharedObject::kMaxKeptAside);
    // One sound entry and one name too long.
    const std::string stored =
        "oy4:dataaCy25:utilities.HighScoreObjecty2:OKi9gCy25:utilities.HighScoreObject"
        "y16:ABCDEFGHIJKLMNOPi5ghg";
    struct Case {
        const char* what;
        bool readOnlyAtLoad;
        bool namesTaken;  // until the second result
    };
    const Case cases[] = {
        {"read-only at load, writable at the save", true, false},
        {"every name taken, then one freed", false, true},
        {"both", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HighScoresHandler::resetForTests();
        std::filesystem::remove_all(store.folder);
        std::filesystem::create_directories(store.folder);
        std::ofstream(file) << stored;
        if (c.namesTaken)
            for (int n = 1; n <= platform::net::SharedObject::kMaxKeptAside; ++n)
                std::ofstream(file + ".corrupt-" + std::to_string(n)) << "taken";
        store.restart();
        trace.lines.clear();
        platform::net::SharedObject::setFolderReadOnlyForTests(c.readOnlyAtLoad);
        EXPECT_EQ(entriesOf(HighScoresHandler::getTop5Local()), (Entries{{"OK", 9}}));
        platform::net::SharedObject::setFolderReadOnlyForTests(false);
        ASSERT_EQ(trace.lines.size(), 1u);
        EXPECT_NE(trace.lines[0].find("could not be kept aside"), std::string::npos) << trace.lines[0];

        trace.lines.clear();
        EXPECT_EQ(HighScoresHandler::pushScoreLocal("FIRST", 20), 0);
        if (c.namesTaken) {
            EXPECT_TRUE(HighScoresHandler::lastSaveFailed);
            ASSERT_EQ(trace.lines.size(), 1u) << testing::PrintToString(trace.lines);
            EXPECT_NE(trace.lines[0].find("couldnt write..."), std::string::npos) << trace.lines[0];
            EXPECT_NE(trace.lines[0].find(file), std::string::npos) << trace.lines[0];
            std::ifstream in(file);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), stored) << "the player's file as it was";
            std::filesystem::remove(lastName);
            EXPECT_EQ(HighScoresHandler::pushScoreLocal("SECOND", 1), 2);
        }
        EXPECT_FALSE(HighScoresHandler::lastSaveFailed);
        std::ifstream kept(c.namesTaken ? lastName : file + ".corrupt-1");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), stored) << "kept aside before the save";
        EXPECT_EQ(saved(), c.namesTaken ? (Entries{{"FIRST", 20}, {"OK", 9}, {"SECOND", 1}})
                                        : (Entries{{"FIRST", 20}, {"OK", 9}}));
    }
}

TEST(HighScoreObjectTest, WritesNameThenScoreAndReadsThemBack) {
    HighScoreObject::registerSerialClass();
    for (const auto& name : {std::optional<std::string>("RED FOX"), std::optional<std::string>()}) {
        auto record = core::make<HighScoreObject>(name, -17);
        const std::string text = platform::format::Serializer::run(core::Value(record));
        EXPECT_EQ(text, "Cy25:utilities.HighScoreObject" + std::string(name ? "y9:RED%20FOX" : "n") + "i-17g");
        auto back = platform::format::Unserializer::run(text).as<HighScoreObject>();
        ASSERT_TRUE(back);
        EXPECT_EQ(back->name, name);
        EXPECT_EQ(back->score, -17);
    }
    // A record made by the store starts empty.
    HighScoreObject fresh;
    EXPECT_EQ(fresh.name, std::nullopt);
    EXPECT_EQ(fresh.score, 0);
}

// A real second run of the program: a child process reads what this one
// saved.
TEST(HighScoresAcrossRunsTest, ASecondProcessFindsTheSavedList) {
    if (const char* phase = std::getenv("ZV_TOP5_CHILD")) {
        if (std::string(phase) == "write") {
            HighScoresHandler::resetForTests();
            HighScoresHandler::pushScoreLocal("PARENT", 77);
            DataHandler::save("playername", "PARENT");
        } else {
            auto list = HighScoresHandler::getTop5Local();
            if (entriesOf(list).front() != Entry{"PARENT", 77}) std::exit(3);
            if (DataHandler::load("playername") != core::Value("PARENT")) std::exit(4);
        }
        std::exit(0);
    }
    testsupport::TemporaryStore store;
    auto runChild = [&](const char* phase) {
        const pid_t pid = fork();
        if (pid == 0) {
            setenv("ZV_TOP5_CHILD", phase, 1);
            // A shard of the tests would give the child another share,
            // without this test in it.
            unsetenv("GTEST_TOTAL_SHARDS");
            unsetenv("GTEST_SHARD_INDEX");
            execl("/proc/self/exe", "game_tests", "--gtest_filter=HighScoresAcrossRunsTest.*", "--gtest_brief=1",
                  nullptr);
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    const char* previous = std::getenv("XDG_DATA_HOME");
    const std::string kept = previous ? previous : "";
    setenv("XDG_DATA_HOME", store.folder.c_str(), 1);
    EXPECT_EQ(runChild("write"), 0);
    EXPECT_EQ(runChild("read"), 0);
    if (previous)
        setenv("XDG_DATA_HOME", kept.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    EXPECT_TRUE(std::filesystem::exists(store.folder + "/zorpvroktz/zorpvroktztop5.sav"));
}

}  // namespace high_scores_test

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/Error.h"
#include "platform/format/SerialClassRegistry.h"
#include "platform/format/Serializer.h"
#include "platform/format/Unserializer.h"
#include "platform/net/SharedObject.h"
#include "support/ErrorExpectations.h"
#include "support/SanitizerAllocations.h"
#include "support/TemporaryFolder.h"
#include "support/TestFolder.h"
#include "support/TraceCapture.h"
#include "support/ValueBuilders.h"

namespace shared_object_test {

using platform::net::SharedObject;
using platform::net::SharedObjectFlushStatus;
using testsupport::makeList;

// A record kept through its own hooks, as the game's score entries are.
class StoredScore : public core::Object {
public:
    StoredScore() = default;
    StoredScore(std::string name, int32_t score) : name(std::move(name)), score(score) {}
    void customSerialize(platform::format::Serializer& s) {
        s.serialize(name);
        s.serialize(score);
    }
    void customUnserialize(platform::format::Unserializer& u) {
        name = u.unserialize().toString();
        score = u.unserialize().asInt();
    }
    std::string name;
    int32_t score = 0;
};

class SharedObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::format::SerialClassRegistry::add<StoredScore>("test.store.StoredScore");
        root = testsupport::testFolder().string();
        // A folder that does not exist yet: the first flush makes it.
        folder = root + "/data/zorpvroktz";
        SharedObject::setStorageDirectory(folder);
        SharedObject::resetForTests();
    }
    void TearDown() override {
        SharedObject::setFolderReadOnlyForTests(false);
        SharedObject::resetForTests();
        SharedObject::setStorageDirectory("");
    }

    // Stores `value` under "data" of the named object, as the game's saves do.
    static core::Ref<SharedObject> saveData(const std::string& name, const core::Value& value) {
        auto so = SharedObject::getLocal(name);
        so->get_data()->set("data", value);
        EXPECT_EQ(so->flush(), SharedObjectFlushStatus::FLUSHED);
        return so;
    }
    // What the next run of the program sees.
    static core::Ref<SharedObject> reopen(const std::string& name) {
        SharedObject::resetForTests();
        return SharedObject::getLocal(name);
    }
    static std::optional<std::string> readFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        if (!in) return std::nullopt;
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void writeFile(const std::string& path, const std::string& text) {
        std::filesystem::create_directories(folder);
        std::ofstream(path, std::ios::binary) << text;
    }
    std::vector<std::string> filesInFolder() const {
        std::vector<std::string> names;
        if (!std::filesystem::exists(folder)) return names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string root;
    std::string folder;
};

TEST_F(SharedObjectTest, ANameNeverSavedGivesAnEmptyRecordAndWritesNothing) {
    auto so = SharedObject::getLocal("playername");
    ASSERT_TRUE(so);
    EXPECT_EQ(so->name(), "playername");
    EXPECT_EQ(so->get_data()->size(), 0u);
    EXPECT_EQ(SharedObject::getLocal("playername"), so) << "one object per name during a run";
    EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST_F(SharedObjectTest, FlushedDataSurvivesARestart) {
    auto so = SharedObject::getLocal("zorpvroktztop5");
    so->get_data()->set("data", makeList({core::make<StoredScore>("AAA", 3), core::make<StoredScore>("VEXO", 0)}));
    so->get_data()->set("note", "second field");
    EXPECT_EQ(so->flush(), SharedObjectFlushStatus::FLUSHED);
    EXPECT_EQ(filesInFolder(), std::vector<std::string>{"zorpvroktztop5.sav"}) << "no temporary file is left";

    auto again = reopen("zorpvroktztop5");
    EXPECT_NE(again, so);
    auto list = again->get_data()->get("data").as<core::Array>();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->length(), 2);
    auto first = list->get(0).as<StoredScore>();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->name, "AAA");
    EXPECT_EQ(first->score, 3);
    EXPECT_EQ(list->get(1).as<StoredScore>()->name, "VEXO");
    EXPECT_EQ(again->get_data()->fields()[1].first, "note");
}

TEST_F(SharedObjectTest, SavingAgainReplacesTheStoredRecord) {
    auto so = SharedObject::getLocal("playername");
    so->get_data()->set("data", "FIRST");
    so->get_data()->set("extra", 1);
    so->flush();
    so->get_data()->remove("extra");
    so->get_data()->set("data", "SECOND");
    so->flush();
    auto again = reopen("playername");
    EXPECT_EQ(again->get_data()->get("data"), core::Value("SECOND"));
    EXPECT_FALSE(again->get_data()->has("extra"));
}

// A flush makes its text and file names in the room kept from the flush
// before, or made by readying one for a record like it: it allocates
// nothing then, and writes the record's text as ever.
TEST_F(SharedObjectTest, AReadiedOrRepeatedFlushAllocatesNothing) {
    if (!testsupport::countingAllocations()) GTEST_SKIP() << "allocations are counted under AddressSanitizer";
    const auto scores = [](int32_t count) {
        auto list = core::make<core::Array>();
        for (int32_t i = 0; i < count; ++i) list->push(core::make<StoredScore>("VEXO", i));
        return list;
    };
    auto so = SharedObject::getLocal("zorpvroktztop5");
    so->get_data()->set("data", scores(5));
    // Readied for a longer list than the one it writes; the folder is not
    // made yet.
    so->readyToFlush(core::make<core::Record>(
        std::initializer_list<std::pair<std::string, core::Value>>{{"data", core::Value(scores(6))}}));
    for (const char* flush : {"readied", "repeated"}) {
        SCOPED_TRACE(flush);
        const int64_t before = testsupport::allocationsSoFar();
        EXPECT_EQ(so->flush(), SharedObjectFlushStatus::FLUSHED);
        EXPECT_EQ(testsupport::allocationsSoFar() - before, 0);
        EXPECT_EQ(readFile(SharedObject::filePath("zorpvroktztop5")),
                  platform::format::Serializer::run(core::Value(so->get_data())));
        so->get_data()->get("data").as<core::Array>()->get(0).as<StoredScore>()->score = 9;
    }
    EXPECT_EQ(filesInFolder(), std::vector<std::string>{"zorpvroktztop5.sav"});
}

TEST_F(SharedObjectTest, ClearDeletesTheFileAndEmptiesTheSameRecord) {
    auto so = SharedObject::getLocal("orb");
    core::Record* record = so->get_data().get();
    so->get_data()->set("volume", 0.25);
    so->flush();
    ASSERT_TRUE(std::filesystem::exists(SharedObject::filePath("orb")));
    so->clear();
    EXPECT_FALSE(std::filesystem::exists(SharedObject::filePath("orb")));
    EXPECT_EQ(so->get_data().get(), record) << "a bound save slot keeps using the same record";
    EXPECT_EQ(record->size(), 0u);
    EXPECT_EQ(reopen("orb")->get_data()->size(), 0u);
    EXPECT_NO_THROW(SharedObject::getLocal("orb")->clear()) << "nothing stored is nothing to delete";
}

TEST_F(SharedObjectTest, ALeftoverTemporaryFileNeverReplacesTheData) {
    saveData("playername", "KEPT");
    // What a crash in the middle of later writes leaves behind: a complete
    // temporary file never renamed, and a half-written one.
    std::string path = SharedObject::filePath("playername");
    writeFile(path + ".tmp-AAAAAA",
              platform::format::Serializer::run(core::Value(testsupport::makeRecord({{"data", "NEW"}}))));
    writeFile(path + ".tmp-BBBBBB", "oy4:datay3:NE");

    auto again = reopen("playername");
    EXPECT_EQ(again->get_data()->get("data"), core::Value("KEPT"));
    saveData("playername", "LATER");
    EXPECT_EQ(reopen("playername")->get_data()->get("data"), core::Value("LATER"));
}

TEST_F(SharedObjectTest, StaleTemporaryFilesOfTheStoreAreRemovedAtStart) {
    std::filesystem::create_directories(folder);
    struct Entry {
        std::string name;
        enum Kind { File, Folder, Link } kind;
        bool old;
        bool removed;
    };
    const Entry entries[] = {
        {"playername.sav.tmp-Ab3xZ9", Entry::File, true, true},
        {"orb.sav.tmp-000000", Entry::File, true, true},
        // Perhaps another copy of the game writing right now.
        {"zorpvroktztop5.sav.tmp-QWErty", Entry::File, false, false},
        // Not our pattern.
        {"orb.sav.tmp-ABC", Entry::File, true, false},
        {"orb.sav.tmp-ABCDEFG", Entry::File, true, false},
        {"orb.sav.tmp-AB_DEF", Entry::File, true, false},
        {"notes.txt.tmp-ABCDEF", Entry::File, true, false},
        {".sav.tmp-ABCDEF", Entry::File, true, false},
        {"orb.sav.corrupt-1", Entry::File, true, false},
        // Not files the store made.
        {"dir.sav.tmp-ABCDEF", Entry::Folder, true, false},
        {"link.sav.tmp-ABCDEF", Entry::Link, true, false},
    };
    const auto hourAgo = [](const std::string& path) {
        timespec times[2];
        ::clock_gettime(CLOCK_REALTIME, &times[0]);
        times[0].tv_sec -= 3600;
        times[1] = times[0];
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
    };
    for (const Entry& e : entries) {
        const std::string path = folder + "/" + e.name;
        if (e.kind == Entry::File) writeFile(path, "partial");
        if (e.kind == Entry::Folder) std::filesystem::create_directory(path);
        if (e.kind == Entry::Link) std::filesystem::create_symlink(folder + "/orb.sav.corrupt-1", path);
        if (e.old) hourAgo(path);
    }
    // Outside the store's folder, nothing is the store's.
    const std::string outside = root + "/data/playername.sav.tmp-ABCDEF";
    writeFile(outside, "not ours");
    hourAgo(outside);

    testsupport::TraceCapture trace;
    SharedObject::getLocal("playername");
    std::vector<std::string> expected;
    for (const Entry& e : entries)
        if (!e.removed) expected.push_back(e.name);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(filesInFolder(), expected);
    EXPECT_TRUE(std::filesystem::exists(outside));
    ASSERT_EQ(trace.lines.size(), 1u);
    EXPECT_NE(trace.lines[0].find("removed 2 unfinished"), std::string::npos) << trace.lines[0];
}

TEST_F(SharedObjectTest, AFlushReplacesTheFileWholeInsteadOfWritingIntoIt) {
    saveData("playername", "OLD");
    // A second name for the old file: a write into the file would show there.
    std::string path = SharedObject::filePath("playername");
    ASSERT_EQ(::link(path.c_str(), (root + "/old-link").c_str()), 0);
    auto before = readFile(path);
    saveData("playername", "NEW");
    EXPECT_EQ(readFile(root + "/old-link"), before);
    EXPECT_EQ(reopen("playername")->get_data()->get("data"), core::Value("NEW"));
}

TEST_F(SharedObjectTest, AFailedFlushRaisesAndLeavesTheStoredFileAsItWas) {
    auto so = saveData("playername", "GOOD");
    std::string path = SharedObject::filePath("playername");
    auto before = readFile(path);

    so->get_data()->set("data", core::make<core::Function>(nullptr));
    EXPECT_THROW(so->flush(), core::Error);
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(filesInFolder(), std::vector<std::string>{"playername.sav"});

    // A folder that cannot be made: its parent is a file.
    writeFile(root + "/plain-file", "x");
    SharedObject::setStorageDirectory(root + "/plain-file/store");
    so->get_data()->set("data", "ELSEWHERE");
    testsupport::expectErrorWith([&] { so->flush(); }, {"local store folder"});
}

TEST_F(SharedObjectTest, ACorruptFileIsKeptAsideAndGivesEmptyData) {
    std::string valid = platform::format::Serializer::run(
        core::Value(testsupport::makeRecord({{"data", "a name long enough to cut"}})));
    struct Case {
        const char* name;
        std::string content;
    } cases[] = {
        {"garbage", "this is not saved data"},
        {"truncated", valid.substr(0, valid.size() - 5)},
        {"trailing", valid + "n"},
        {"notarecord", "i5"},
        {"unknownclass", "oy4:dataCy11:not.a.classgg"},
        {"empty", ""},
        {"binary", std::string("\0\xff\x01o", 4)},
        // Small on disk, gigabytes in memory if nothing stopped it.
        {"toomanyvalues", "oy4:dataa" + std::string(platform::format::Unserializer::kMaxValues, 'n') + "hg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = SharedObject::filePath(c.name);
        writeFile(path, c.content);
        testsupport::TraceCapture trace;
        auto so = reopen(c.name);
        EXPECT_EQ(so->get_data()->size(), 0u);
        ASSERT_EQ(trace.lines.size(), 1u);
        EXPECT_NE(trace.lines[0].find(std::string("\"") + c.name + "\""), std::string::npos) << trace.lines[0];
        EXPECT_NE(trace.lines[0].find("kept as " + path + ".corrupt-1"), std::string::npos) << trace.lines[0];
        EXPECT_EQ(readFile(path + ".corrupt-1"), c.content) << "the bad file is kept as it was";
        EXPECT_FALSE(std::filesystem::exists(path));
        // A reader that cannot use the (empty) record asks again: the store
        // remembers where loading put the file.
        EXPECT_EQ(so->keepFileAside(), "the file is kept as " + path + ".corrupt-1");

        so->get_data()->set("data", "fresh");
        so->flush();
        EXPECT_EQ(readFile(path + ".corrupt-1"), c.content) << "a later flush does not overwrite it";
    }
}

TEST_F(SharedObjectTest, UnreadableStoredFilesAreKeptAsideUnderFreeNames) {
    std::string path = SharedObject::filePath("orb");
    writeFile(path, "bad one");
    writeFile(path + ".corrupt-1", "older bad one");
    testsupport::TraceCapture trace;
    EXPECT_EQ(reopen("orb")->get_data()->size(), 0u);
    EXPECT_EQ(readFile(path + ".corrupt-1"), "older bad one");
    EXPECT_EQ(readFile(path + ".corrupt-2"), "bad one");

    // A folder where the file should be, and a file larger than the store reads.
    std::filesystem::create_directories(path);
    EXPECT_EQ(reopen("orb")->get_data()->size(), 0u);
    EXPECT_TRUE(std::filesystem::is_directory(path + ".corrupt-3"));
    writeFile(path, "");
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(SharedObject::kMaxFileSize + 1)), 0);
    EXPECT_EQ(reopen("orb")->get_data()->size(), 0u);
    EXPECT_TRUE(std::filesystem::exists(path + ".corrupt-4"));
    EXPECT_EQ(trace.lines.size(), 3u);
}

// A reader that decoded a file but cannot use what it holds keeps the file
// aside under a free name, once until the next flush; the record stays in
// memory, and the next flush starts a new file.
TEST_F(SharedObjectTest, AReaderKeepsADecodedFileAsideUntilTheNextFlush) {
    const std::string path = SharedObject::filePath("orb");
    writeFile(path + ".corrupt-1", "older bad one");
    saveData("orb", "not what the reader wants");
    const std::string written = *readFile(path);
    auto so = reopen("orb");
    EXPECT_EQ(so->keepFileAside(), "the file is kept as " + path + ".corrupt-2");
    EXPECT_EQ(so->keepFileAside(), "the file is kept as " + path + ".corrupt-2") << "asked again, nothing moves";
    EXPECT_EQ(readFile(path + ".corrupt-2"), written);
    EXPECT_EQ(readFile(path + ".corrupt-1"), "older bad one");
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(so->get_data()->get("data"), core::Value("not what the reader wants"));

    so->get_data()->set("data", 5);
    so->flush();
    EXPECT_EQ(readFile(path + ".corrupt-2"), written) << "the flush starts a new file";
    EXPECT_EQ(so->keepFileAside(), "the file is kept as " + path + ".corrupt-3");
    // Without a file there is nothing to keep, and the answer says so.
    const std::string none = reopen("none")->keepFileAside();
    EXPECT_NE(none.find("could not be kept aside"), std::string::npos) << none;
}

// A readable file that its reader keeps whole (it holds more than the next
// flush writes) goes aside under a name of its own, ".kept-<n>", and what
// the store says of it, refused or done, never calls it unusable.
TEST_F(SharedObjectTest, AFileKeptWholeGoesAsideUnderANameOfItsOwn) {
    const std::string path = SharedObject::filePath("orb");
    saveData("orb", "more than the next flush writes");
    const std::string written = *readFile(path);
    auto so = reopen("orb");
    SharedObject::setFolderReadOnlyForTests(true);
    const std::string refused = so->keepFileAside(SharedObject::Aside::Whole);
    EXPECT_NE(refused.find("could not be kept aside"), std::string::npos) << refused;
    so->get_data()->set("data", 5);
    std::string refusal;
    try {
        so->flush();
    } catch (const core::Error& e) {
        refusal = e.what();
    }
    EXPECT_NE(refusal.find("could not be kept aside whole"), std::string::npos) << refusal;
    EXPECT_EQ(readFile(path), written) << "not written over";

    SharedObject::setFolderReadOnlyForTests(false);
    testsupport::TraceCapture trace;
    EXPECT_EQ(so->flush(), SharedObjectFlushStatus::FLUSHED);
    EXPECT_EQ(readFile(path + ".kept-1"), written);
    EXPECT_FALSE(std::filesystem::exists(path + ".corrupt-1"));
    ASSERT_EQ(trace.lines.size(), 1u);
    EXPECT_NE(trace.lines[0].find("kept whole as " + path + ".kept-1"), std::string::npos) << trace.lines[0];
    for (const std::string& line : {refused, refusal, trace.lines[0]}) {
        EXPECT_EQ(line.find("unusable"), std::string::npos) << line;
        EXPECT_EQ(line.find("corrupt"), std::string::npos) << line;
    }
}

// A file that could not be kept aside is the player's only copy: no flush
// writes over it, each one tries to keep it aside first, and once that works
// (a name freed, the folder writable again) the flush goes on.
TEST_F(SharedObjectTest, AFileThatCannotBeKeptAsideIsNeverWrittenOver) {
    const std::string path = SharedObject::filePath("orb");
    const std::string lastName = path + ".corrupt-" + std::to_string(SharedObject::kMaxKeptAside);
    const auto takeEveryName = [&] {
        for (int n = 1; n <= SharedObject::kMaxKeptAside; ++n)
            writeFile(path + ".corrupt-" + std::to_string(n), "taken " + std::to_string(n));
    };
    struct Case {
        const char* what;
        std::string stored;     // the file as the player left it
        bool namesTaken;        // every ".corrupt-<n>" name is taken at load
        bool readOnly;          // the folder cannot be written at load
        bool readerKeepsAside;  // it decodes, and its reader cannot use it
        const char* loadTrace;  // in the line loading (or the reader) writes
    };
    const std::string decodable =
        platform::format::Serializer::run(core::Value(testsupport::makeRecord({{"data", "unusable"}})));
    const Case cases[] = {
        {"undecodable, every name taken", "not saved data", true, false, false, "every name up to .corrupt-1000"},
        {"undecodable, read-only", "not saved data", false, true, false, "Permission denied"},
        {"a reader's, every name taken", decodable, true, false, true, "every name up to .corrupt-1000"},
        {"a reader's, read-only", decodable, false, true, true, "Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(folder);
        writeFile(path, c.stored);
        if (c.namesTaken) takeEveryName();
        SharedObject::setFolderReadOnlyForTests(c.readOnly);
        testsupport::TraceCapture trace;
        auto so = reopen("orb");
        std::string told = c.readerKeepsAside ? so->keepFileAside() : trace.lines.empty() ? "" : trace.lines[0];
        EXPECT_NE(told.find(c.loadTrace), std::string::npos) << told;
        EXPECT_NE(told.find("nothing is written over it"), std::string::npos) << told;
        EXPECT_EQ(told.find("may be overwritten"), std::string::npos) << told;

        // Still no way to keep it aside: the flush is refused, nothing moves.
        so->get_data()->set("data", "new");
        testsupport::expectErrorWith([&] { so->flush(); }, {"Refused to write", path, c.loadTrace});
        EXPECT_EQ(readFile(path), c.stored);
        if (c.namesTaken) {
            EXPECT_EQ(readFile(lastName), "taken 1000");
        }

        // Once it can be kept aside, the next flush does so first.
        SharedObject::setFolderReadOnlyForTests(false);
        if (c.namesTaken) std::filesystem::remove(lastName);
        trace.lines.clear();
        EXPECT_EQ(so->flush(), SharedObjectFlushStatus::FLUSHED);
        const std::string kept = c.namesTaken ? lastName : path + ".corrupt-1";
        EXPECT_EQ(readFile(kept), c.stored);
        ASSERT_EQ(trace.lines.size(), 1u);
        EXPECT_NE(trace.lines[0].find("kept as " + kept), std::string::npos) << trace.lines[0];
        EXPECT_EQ(reopen("orb")->get_data()->get("data"), core::Value("new"));
        if (c.namesTaken) {
            EXPECT_EQ(readFile(path + ".corrupt-999"), "taken 999");
        }
    }
}

// After a load that could not keep the file aside (a folder read-only then),
// the first flush that can write keeps it aside, once: the file it writes is
// good, and the flushes after it leave it in place. A file deleted in the
// meantime needs no keeping aside: the flush writes.
TEST_F(SharedObjectTest, OnlyTheFirstFlushKeepsAsideAFileLoadingCouldNot) {
    const std::string path = SharedObject::filePath("orb");
    const std::string decodable =
        platform::format::Serializer::run(core::Value(testsupport::makeRecord({{"data", "unusable"}})));
    struct Case {
        const char* what;
        std::string stored;
        bool readerKeepsAside;  // it decodes, and its reader cannot use it
        bool deleted;           // the file is gone before the first flush
    };
    const Case cases[] = {
        {"undecodable", "not saved data", false, false},
        {"a reader's", decodable, true, false},
        {"undecodable, then deleted", "not saved data", false, true},
        {"a reader's, then deleted", decodable, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(folder);
        writeFile(path, c.stored);
        SharedObject::setFolderReadOnlyForTests(true);
        testsupport::TraceCapture trace;
        auto so = reopen("orb");
        if (c.readerKeepsAside) so->keepFileAside();
        SharedObject::setFolderReadOnlyForTests(false);
        EXPECT_EQ(readFile(path), c.stored) << "still where it was";
        if (c.deleted) std::filesystem::remove(path);

        trace.lines.clear();
        so->get_data()->set("data", "first");
        EXPECT_EQ(so->flush(), SharedObjectFlushStatus::FLUSHED);
        const std::vector<std::string> written =
            c.deleted ? std::vector<std::string>{"orb.sav"} : std::vector<std::string>{"orb.sav", "orb.sav.corrupt-1"};
        EXPECT_EQ(filesInFolder(), written);
        EXPECT_EQ(trace.lines.size(), c.deleted ? 0u : 1u) << testing::PrintToString(trace.lines);
        if (!c.deleted) {
            EXPECT_EQ(readFile(path + ".corrupt-1"), c.stored);
        }

        trace.lines.clear();
        so->get_data()->set("data", "second");
        EXPECT_EQ(so->flush(), SharedObjectFlushStatus::FLUSHED);
        EXPECT_EQ(filesInFolder(), written) << "no second copy";
        EXPECT_TRUE(trace.lines.empty()) << testing::PrintToString(trace.lines);
        EXPECT_EQ(reopen("orb")->get_data()->get("data"), core::Value("second"));
    }
}

TEST_F(SharedObjectTest, ASaveThatIsNoRegularFileIsKeptAsideWithoutWaitingOnIt) {
    // What a pipe or a socket at the save path would do to a plain open: wait
    // for a writer that never comes, or fail with a reason of its own.
    struct Case {
        const char* name;
        void (*make)(const std::string& path, const std::string& root);
    };
    const Case cases[] = {
        {"pipe", [](const std::string& path, const std::string&) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
        {"linktopipe",
         [](const std::string& path, const std::string& root) {
             const std::string target = root + "/a-pipe";
             ASSERT_EQ(::mkfifo(target.c_str(), 0600), 0);
             ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
         }},
        {"socket",
         [](const std::string& path, const std::string&) {
             // A socket's path has room for about a hundred bytes, fewer than
             // the test's folder may take: it is made in a short one, then
             // moved.
             const testsupport::TemporaryFolder shortFolder("zv-socket");
             ASSERT_FALSE(shortFolder.path().empty());
             const std::string made = (shortFolder.path() / "s").string();
             const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             ASSERT_GE(fd, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             ASSERT_LT(made.size(), sizeof address.sun_path);
             std::memcpy(address.sun_path, made.c_str(), made.size() + 1);
             ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
             ::close(fd);
             ASSERT_EQ(::rename(made.c_str(), path.c_str()), 0) << std::strerror(errno);
         }},
    };
    std::filesystem::create_directories(folder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = SharedObject::filePath(c.name);
        c.make(path, root);
        if (::testing::Test::HasFatalFailure()) return;
        testsupport::TraceCapture trace;
        SharedObject::resetForTests();
        auto loading = std::async(std::launch::async, [&] { return SharedObject::getLocal(c.name); });
        if (loading.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            // Lets the blocked read go on, so the test ends.
            const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) ::close(writer);
            loading.wait();
            ADD_FAILURE() << "loading waited on the " << c.name;
        }
        auto so = loading.get();
        EXPECT_EQ(so->get_data()->size(), 0u);
        ASSERT_EQ(trace.lines.size(), 1u);
        EXPECT_NE(trace.lines[0].find("kept as " + path + ".corrupt-1"), std::string::npos) << trace.lines[0];
        so->get_data()->set("data", "fresh");
        so->flush();
        EXPECT_EQ(reopen(c.name)->get_data()->get("data"), core::Value("fresh"));
    }
}

TEST_F(SharedObjectTest, AStoreFolderThatIsAFileIsReportedAsSuch) {
    struct Case {
        const char* what;
        std::string folder;  // the store folder, at or below the file `file`
        std::string file;
    };
    const Case cases[] = {
        {"the folder is a file", root + "/plain", root + "/plain"},
        {"a parent of the folder is a file", root + "/plain/data/store", root + "/plain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(c.file);
        std::ofstream(c.file) << "not a folder";
        SharedObject::setStorageDirectory(c.folder);
        testsupport::TraceCapture trace;
        auto so = reopen("playername");
        EXPECT_EQ(so->get_data()->size(), 0u);
        ASSERT_EQ(trace.lines.size(), 1u);
        const std::string& line = trace.lines[0];
        EXPECT_NE(line.find("the local store folder " + c.folder +
                            (c.folder == c.file ? " is a file" : " lies inside a file")),
                  std::string::npos)
            << line;
        EXPECT_EQ(line.find("kept aside"), std::string::npos) << "there is no file to keep aside: " << line;
        EXPECT_EQ(line.find("no free name"), std::string::npos) << line;
        testsupport::expectErrorWith([&] { so->flush(); }, {"local store folder"});
        EXPECT_EQ(readFile(c.file), "not a folder");
    }
}

TEST_F(SharedObjectTest, NamesThatCouldLeaveTheFolderAreRefused) {
    const std::string refused[] = {
        "",     "a/b",         "/etc/passwd",
        "..",   "../escape",   "a..b",
        "a\\b", "line\nbreak", std::string("nul\0x", 5),
        "\x7f", "\x1b[31m",    std::string(SharedObject::kMaxNameLength + 1, 'n'),
    };
    for (const auto& name : refused) {
        SCOPED_TRACE(name);
        EXPECT_THROW(SharedObject::getLocal(name), core::Error);
        EXPECT_THROW(SharedObject::filePath(name), core::Error);
        EXPECT_THROW(SharedObject{name}, core::Error);
    }
    const std::string accepted[] = {"orb",
                                    "playername",
                                    "with space",
                                    "dots.in.name",
                                    ".hidden",
                                    "\xC3\xBCnicode",
                                    std::string(SharedObject::kMaxNameLength, 'n')};
    for (const auto& name : accepted) {
        SCOPED_TRACE(name);
        EXPECT_EQ(SharedObject::filePath(name), folder + "/" + name + ".sav");
        auto so = SharedObject::getLocal(name);
        so->get_data()->set("x", 1);
        so->flush();
        EXPECT_TRUE(std::filesystem::exists(folder + "/" + name + ".sav"));
    }
}

TEST_F(SharedObjectTest, TheDefaultFolderFollowsTheXdgDataHome) {
    struct SavedVariable {
        const char* name;
        std::optional<std::string> value;
        explicit SavedVariable(const char* n) : name(n) {
            if (const char* v = std::getenv(n)) value = v;
        }
        ~SavedVariable() {
            if (value)
                ::setenv(name, value->c_str(), 1);
            else
                ::unsetenv(name);
        }
    } xdg("XDG_DATA_HOME"), home("HOME");

    SharedObject::setStorageDirectory("");
    ::setenv("HOME", "/home/player", 1);
    ::setenv("XDG_DATA_HOME", "/data/home", 1);
    EXPECT_EQ(SharedObject::storageDirectory(), "/data/home/zorpvroktz");
    ::setenv("XDG_DATA_HOME", "relative/is/ignored", 1);
    EXPECT_EQ(SharedObject::storageDirectory(), "/home/player/.local/share/zorpvroktz");
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(SharedObject::storageDirectory(), "/home/player/.local/share/zorpvroktz");
    EXPECT_EQ(SharedObject::filePath("orb"), "/home/player/.local/share/zorpvroktz/orb.sav");
}

}  // namespace shared_object_test

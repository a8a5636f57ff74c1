/*
 * Checks FileSystem against real files in a test folder: whole reads, the trace left by failed
 * reads, modification times, absolute paths and atomic writes. Atomic writes are made to fail in
 * two ways, and the folder is then searched for leftovers and the target compared with its earlier
 * content. One of those failures changes limits of the whole process, so it has to be undone
 * before the test goes on.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/system/FileSystem.h"
#include "support/TestFolder.h"
#include "support/TraceCapture.h"

namespace file_system_test {

using platform::system::FileSystem;
namespace fs = std::filesystem;

class FileSystemTest : public ::testing::Test {
protected:
    void SetUp() override { dir = testsupport::testFolder(); }
    std::string write(const std::string& name, const std::string& content) {
        const fs::path p = dir / name;
        // The unnamed stream closes at the end of this statement, so the content is on file before
        // the path is returned. Any folder within the name must already exist.
        std::ofstream(p, std::ios::binary) << content;
        return p.string();
    }
    fs::path dir;
};

TEST_F(FileSystemTest, ReadsWholeFilesAsBytes) {
    std::string big(200000, '\0');
    // The cast keeps the low eight bits, so the pattern runs through all 256 byte values, zero and
    // line breaks included; index 37 gives 259, stored as 3.
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
    const auto bytes = FileSystem::readBytes(write("big.bin", big));
    ASSERT_TRUE(bytes);
    ASSERT_EQ(bytes->size(), big.size());
    // Plain char may be signed, so it is cast before comparing: the byte 128 would otherwise read
    // as -128 and not match.
    EXPECT_TRUE(std::equal(bytes->begin(), bytes->end(), big.begin(),
                           [](uint8_t a, char b) { return a == static_cast<uint8_t>(b); }));
    // An empty file is something: empty bytes, no trace.
    testsupport::TraceCapture trace;
    const auto empty = FileSystem::readBytes(write("empty", ""));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
    EXPECT_TRUE(trace.lines.empty());
}

TEST_F(FileSystemTest, UnreadablePathsAnswerNothingWithATraceLine) {
    // A missing file, a folder and an empty path: exists must deny the folder too, so it answers
    // for files only.
    for (const std::string& path : {(dir / "missing").string(), dir.string(), std::string()}) {
        testsupport::TraceCapture trace;
        EXPECT_FALSE(FileSystem::readBytes(path)) << path;
        // Counted before exists is called, so the one line belongs to readBytes alone.
        EXPECT_EQ(trace.lines.size(), 1u) << path;
        EXPECT_FALSE(FileSystem::exists(path)) << path;
    }
    testsupport::TraceCapture trace;
    EXPECT_FALSE(FileSystem::modificationTimeMs((dir / "missing").string()));
    EXPECT_TRUE(trace.contains("missing"));
}

TEST_F(FileSystemTest, ModificationTimeIsInMillisecondsAndFollowsWrites) {
    const std::string path = write("manifest", "a");
    EXPECT_TRUE(FileSystem::exists(path));
    // The file clock may count from another epoch than the system clock, so the time is converted
    // before it is set.
    const auto set = [&](int64_t msSinceEpoch) {
        const auto sys = std::chrono::system_clock::time_point(std::chrono::milliseconds(msSinceEpoch));
        fs::last_write_time(path, std::chrono::file_clock::from_sys(sys));
    };
    set(1700000000123);
    // The odd 123 ms would be lost if the time were cut to whole seconds. A double holds integers
    // of this size exactly, so plain equality is enough.
    EXPECT_EQ(FileSystem::modificationTimeMs(path), 1700000000123.0);
    set(1700000002123);
    EXPECT_EQ(FileSystem::modificationTimeMs(path), 1700000002123.0);
}

TEST_F(FileSystemTest, AnAtomicWriteThatFailsLeavesNoTemporaryFileAndTheTargetAsItWas) {
    const std::vector<uint8_t> bytes(4096, 'n');
    struct Case {
        const char* what;
        std::string target;
        // Makes the write fail once its temporary file exists; the answer undoes it.
        std::function<std::function<void()>()> arrange;
    };
    const Case cases[] = {
        // rename cannot put a file over a folder that holds something.
        {"the rename fails", (dir / "folder").string(),
         [this] {
             fs::create_directories(dir / "folder");
             write("folder/inside", "kept");
             return [] {};
         }},
        // Files may not grow past 100 bytes: the write stops part-way.
        {"the write fails", write("target", "old content"),
         [] {
             rlimit previous{};
             ::getrlimit(RLIMIT_FSIZE, &previous);
             rlimit small = previous;
             // Only the soft limit is lowered. The hard limit stays, so the undo step may raise
             // the soft one again without privileges.
             small.rlim_cur = 100;
             // Going over the limit raises SIGXFSZ, which ends the process by default; ignored, it
             // lets the write return an error instead.
             const auto previousSignal = std::signal(SIGXFSZ, SIG_IGN);
             ::setrlimit(RLIMIT_FSIZE, &small);
             // Both old values are captured by copy, since the undo step runs after this function
             // has returned.
             return std::function<void()>([previous, previousSignal] {
                 ::setrlimit(RLIMIT_FSIZE, &previous);
                 std::signal(SIGXFSZ, previousSignal);
             });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Read before arrange runs. The rename case has no regular file at its target, so it keeps
        // nullopt and is checked as a folder below.
        const auto before = fs::is_regular_file(c.target) ? FileSystem::readBytes(c.target) : std::nullopt;
        const std::function<void()> undo = c.arrange();
        const std::string problem = FileSystem::writeAtomically(c.target, bytes);
        // Undone before any check, so the size limit cannot also cut short output written by the
        // test framework.
        undo();
        EXPECT_NE(problem, "");
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
        // The folder also holds the targets themselves; atomicTemporaryTarget must answer nothing
        // for those and would answer for a leftover temporary name.
        for (const std::string& name : names)
            EXPECT_FALSE(FileSystem::atomicTemporaryTarget(name)) << name << " was left behind";
        if (before) {
            EXPECT_EQ(FileSystem::readBytes(c.target), before);
        } else {
            EXPECT_TRUE(fs::is_directory(c.target));
        }
    }
}

// After its rename an atomic write syncs the folder that holds the file:
// the path's parent, the root for a file in the root, the working folder
// for a bare name. Its temporary file lies beside the target.
TEST_F(FileSystemTest, AnAtomicWriteSyncsTheFolderOfItsFile) {
    const struct {
        const char* path;
        const char* folder;
    } cases[] = {
        {"/scores.sol", "/"},
        {"/store/scores.sol", "/store"},
        {"store/deeper/scores.sol", "store/deeper"},
        {"scores.sol", "."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        FileSystem::AtomicWriteNames names;
        names.readyFor(c.path);
        EXPECT_EQ(names.folder, c.folder);
        EXPECT_EQ(names.temporary, std::string(c.path) + ".tmp-XXXXXX");
    }
}

TEST_F(FileSystemTest, FullPathIsAbsolute) {
    const std::string full = FileSystem::fullPath("manifest");
    EXPECT_TRUE(fs::path(full).is_absolute());
    EXPECT_EQ(fs::path(full).filename(), "manifest");
}

}  // namespace file_system_test

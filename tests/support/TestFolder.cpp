#include "support/TestFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "support/TemporaryFolder.h"

namespace testsupport {

namespace {

namespace fs = std::filesystem;

// The folder of this run of the test program, and the test that uses it.
// gtest owns it as a listener to the run: it hears of each test's end and
// of the program's, and only then decides whether the files stay.
class RunFolder : public ::testing::EmptyTestEventListener {
public:
    // Made at the first use of a test's folder: a program whose tests write
    // nothing makes no folder.
    static RunFolder& get() {
        static RunFolder* const run = [] {
            auto* made = new RunFolder;
            ::testing::UnitTest::GetInstance()->listeners().Append(made);
            return made;
        }();
        return *run;
    }

    fs::path testFolder() {
        if (_path.empty()) {
            ADD_FAILURE() << "no folder for the test's files could be made in " << fs::temp_directory_path();
            return fs::temp_directory_path();
        }
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        if (!test) return _path;
        if (test != _test) {
            _test = test;
            _testPath = _path / folderName(*test);
            // A repeated run (--gtest_repeat) meets the same test again.
            std::error_code ignored;
            fs::remove_all(_testPath, ignored);
            fs::create_directories(_testPath);
        }
        return _testPath;
    }

    void OnTestStart(const ::testing::TestInfo&) override { _test = nullptr; }

    void OnTestEnd(const ::testing::TestInfo& test) override {
        if (_test == &test && test.result()->Failed())
            std::printf("The files of %s.%s are kept in %s\n", test.test_suite_name(), test.name(), _testPath.c_str());
        _test = nullptr;
    }

    void OnTestProgramEnd(const ::testing::UnitTest& unit) override {
        // A child process (a death test's) shares the folder and ends
        // without a verdict on the run: only its maker removes it.
        if (_path.empty() || ::getpid() != _maker) return;
        const char* keep = std::getenv("ZV_KEEP_TEST_FILES");
        if (unit.Passed() && !(keep && *keep)) {
            std::error_code ignored;
            fs::remove_all(_path, ignored);
        } else {
            std::printf("The files of this run's tests are kept in %s\n", _path.c_str());
        }
        std::fflush(stdout);
    }

private:
    RunFolder() : _path(TemporaryFolder::make(fs::temp_directory_path(), "zv-" + programName())) {}

    static std::string programName() {
        std::error_code unknown;
        const fs::path program = fs::read_symlink("/proc/self/exe", unknown);
        return unknown || program.filename().empty() ? std::string("tests") : program.filename().string();
    }

    // Parameterised tests have slashes in their names.
    static std::string folderName(const ::testing::TestInfo& test) {
        std::string name = std::string(test.test_suite_name()) + "." + test.name();
        for (char& c : name)
            if (c == '/') c = '-';
        return name;
    }

    const fs::path _path;
    const pid_t _maker = ::getpid();
    const ::testing::TestInfo* _test = nullptr;
    fs::path _testPath;
};

}  // namespace

fs::path testFolder() { return RunFolder::get().testFolder(); }

fs::path testFile(const std::string& name) { return testFolder() / name; }

fs::path freshTestFolder(const std::string& prefix) {
    fs::path folder = TemporaryFolder::make(testFolder(), prefix);
    if (folder.empty()) ADD_FAILURE() << "no folder " << prefix << " could be made in " << testFolder();
    return folder;
}

}  // namespace testsupport

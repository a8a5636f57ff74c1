/*
 * Checks how a command line and the frame-count variable become either options for a run or a stop
 * with an exit code and text. The option tests go through the local parse helper, which fixes the
 * program name and version, and then compare run, exitCode, out and err. The frame-count rule and
 * the screenshot path check are also called directly, so a failure there points at the rule and
 * not at the option handling. The fixture near the end supplies a real folder, because the path
 * check depends on what the file system holds.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "support/TestFolder.h"

namespace command_line_test {

namespace fs = std::filesystem;

// A null framesVariable stands for a variable that is not set, which the tests keep apart from one
// set to an empty string.
CommandLineResult parse(const std::vector<std::string>& args, const char* framesVariable = nullptr) {
    return CommandLine::parse(args, framesVariable, "zorpvroktz", "1.0.2");
}

TEST(CommandLineTest, FrameCountsAreWholePositiveDecimalNumbersThatFitIn32Bits) {
    struct Case {
        const char* text;
        std::optional<int32_t> frames;
    };
    // The large values catch a silent wrap: 2147483647 is the largest signed 32-bit value, one
    // more is refused, and 4294967299 is 2^32 + 3, which would come out as 3 if cut to 32 bits.
    // "0300" must give 300, not the 192 of an octal reading.
    const Case cases[] = {
        {"3", 3},
        {"0300", 300},
        {"2147483647", 2147483647},
        {"2147483648", std::nullopt},
        {"4294967299", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"0", std::nullopt},
        {"-3", std::nullopt},
        {"+3", std::nullopt},
        {"3x", std::nullopt},
        {"3 ", std::nullopt},
        {" 3", std::nullopt},
        {"0x10", std::nullopt},
        {"1e3", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(CommandLine::parseFrameCount(c.text), c.frames) << '"' << c.text << '"';
}

TEST(CommandLineTest, ReadsEveryOptionInBothForms) {
    const fs::path picture = testsupport::testFile("options.png");
    // Both spellings must give the same options, so one set of expectations serves the separate
    // value and the one after an equals sign.
    for (const auto& args :
         {std::vector<std::string>{"--headless", "--frames", "7", "--screenshot", picture.string(), "-livereload"},
          std::vector<std::string>{"--headless", "--frames=7", "--screenshot=" + picture.string(), "-livereload"}}) {
        const CommandLineResult result = parse(args);
        // Stops here on a refusal and shows the parser's message, since the options mean nothing
        // then.
        ASSERT_TRUE(result.run) << result.err;
        EXPECT_TRUE(result.options.headless);
        EXPECT_TRUE(result.options.liveReload);
        EXPECT_EQ(result.options.frames, 7);
        EXPECT_EQ(result.options.screenshot, picture.string());
        // Joining the two texts checks in one step that both are empty.
        EXPECT_EQ(result.out + result.err, "");
    }
    const CommandLineResult none = parse({});
    EXPECT_TRUE(none.run);
    // Without the option, frames holds no value at all, which is not the same as a count of zero.
    EXPECT_FALSE(none.options.frames);
    EXPECT_TRUE(none.options.screenshot.empty());
}

TEST(CommandLineTest, HelpAndVersionPrintAndStopWithSuccess) {
    for (const char* option : {"--help", "-h"}) {
        // The unknown option after the help option would be an error by itself; here it must not
        // matter.
        const CommandLineResult result = parse({"--headless", option, "--no-such-option"});
        EXPECT_FALSE(result.run);
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.out, CommandLine::usage("zorpvroktz"));
        EXPECT_EQ(result.err, "");
    }
    const CommandLineResult version = parse({"--version"});
    EXPECT_FALSE(version.run);
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "zorpvroktz 1.0.2\n");
    // The usage names every option.
    const std::string usage = CommandLine::usage("zorpvroktz");
    for (const char* option : {"--headless", "--frames", "--screenshot", "-livereload", "--help", "--version"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
}

TEST(CommandLineTest, UsageErrorsStopWithCodeTwoAndTheUsageOnStandardError) {
    struct Case {
        std::vector<std::string> args;
        const char* framesVariable;
        const char* message;
    };
    // Each message is a fragment that must occur in the error text. A missing value and an empty
    // one are told apart: a lone --screenshot needs a value, while --screenshot followed by an
    // empty string needs a file name. The last two rows leave out --frames, so the variable is
    // read and the message names it instead of the option.
    const Case cases[] = {
        {{"--fullscreen"}, nullptr, "unknown option --fullscreen"},
        {{"-headless"}, nullptr, "unknown option -headless"},
        {{"play"}, nullptr, "unexpected argument \"play\""},
        {{"--frames"}, nullptr, "option --frames needs a value"},
        {{"--frames", "3x"}, nullptr, "not \"3x\""},
        {{"--frames=4294967299"}, nullptr, "not \"4294967299\""},
        {{"--frames="}, nullptr, "--frames needs a positive whole number"},
        {{"--headless=1"}, nullptr, "option --headless takes no value"},
        {{"--screenshot"}, nullptr, "option --screenshot needs a value"},
        {{"--screenshot", ""}, nullptr, "--screenshot needs a file name"},
        {{"--screenshot="}, nullptr, "--screenshot needs a file name"},
        {{}, "12abc", "ZV_FRAMES must be a positive whole number of frames, not \"12abc\""},
        {{"--headless"}, "0", "ZV_FRAMES must be"},
    };
    for (const Case& c : cases) {
        const CommandLineResult result = parse(c.args, c.framesVariable);
        EXPECT_FALSE(result.run) << c.message;
        EXPECT_EQ(result.exitCode, 2) << c.message;
        EXPECT_EQ(result.out, "") << c.message;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("Usage: zorpvroktz"), std::string::npos) << c.message;
    }
}

TEST(CommandLineTest, TheFrameOptionWinsOverTheVariable) {
    EXPECT_EQ(parse({}, "12").options.frames, 12);
    // An empty variable gives no frame count, the same as an unset one.
    EXPECT_FALSE(parse({}, "").options.frames);
    // A valid option makes any value of the variable irrelevant.
    for (const char* variable : {"12", "0", "-1", "abc"}) {
        // Even "0", which stops the run when the variable is read, must not stop it here.
        const CommandLineResult result = parse({"--headless", "--frames", "5"}, variable);
        EXPECT_TRUE(result.run) << variable << ": " << result.err;
        EXPECT_EQ(result.options.frames, 5) << variable;
    }
    // A bad option is still refused, whatever the variable holds.
    EXPECT_EQ(parse({"--frames", "0"}, "12").exitCode, 2);
}

TEST(CommandLineTest, HelpAndVersionAnswerWhateverTheVariableHolds) {
    for (const char* variable : {"abc", "0", ""}) {
        for (const char* option : {"--help", "--version"}) {
            // The variable must not be judged before these options are answered, or a bad value
            // would turn the exit code from 0 into 2.
            const CommandLineResult result = parse({option}, variable);
            EXPECT_FALSE(result.run);
            EXPECT_EQ(result.exitCode, 0) << option << " with ZV_FRAMES=" << variable;
            EXPECT_EQ(result.err, "");
        }
    }
}

class ScreenshotPathTest : public ::testing::Test {
protected:
    void SetUp() override { folder = testsupport::testFolder(); }
    // The run's folder is removed with what it holds, which needs the way
    // in that a test took away.
    void TearDown() override {
        // The overload with an error code does not throw, so tests that never made the locked
        // folder end normally too.
        std::error_code ignored;
        fs::permissions(folder / "locked", fs::perms::owner_all, ignored);
    }
    fs::path folder;
};

TEST_F(ScreenshotPathTest, ANewFileOrARegularFileInAWritableFolderIsAccepted) {
    // An empty answer means that the path has no problem.
    EXPECT_EQ(CommandLine::screenshotPathProblem((folder / "new.png").string()), "");
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // check.
    std::ofstream(folder / "old.png") << "old";
    EXPECT_EQ(CommandLine::screenshotPathProblem((folder / "old.png").string()), "");
}

TEST_F(ScreenshotPathTest, WhatTheSavingRenameWouldReplaceOrCannotReachIsRefusedBeforeTheRun) {
    std::ofstream(folder / "target.png") << "target";
    // The link leads to a regular file, so a check that followed links would accept it.
    fs::create_symlink(folder / "target.png", folder / "link.png");
    fs::create_directories(folder / "sub");
    ASSERT_EQ(::mkfifo((folder / "pipe.png").c_str(), 0600), 0);
    struct Case {
        std::string path;
        const char* says;
    };
    // The last two rows fail in the parent and not in the final name: one folder does not exist,
    // the other is a regular file used as a folder.
    const Case cases[] = {
        {"/dev/null", "is a device"},
        {(folder / "link.png").string(), "is a symbolic link"},
        {(folder / "sub").string(), "is a folder"},
        {(folder / "sub/").string(), "names a folder"},
        {(folder / "pipe.png").string(), "is a named pipe"},
        {(folder / "missing/shot.png").string(), "no folder"},
        {(folder / "target.png/shot.png").string(), "Not a directory"},
    };
    for (const Case& c : cases) {
        // The full parse shows that a path problem ends as a usage error with code 2, not as a
        // failure during the run.
        const CommandLineResult result = parse({"--screenshot", c.path});
        EXPECT_FALSE(result.run) << c.path;
        EXPECT_EQ(result.exitCode, 2) << c.path;
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
    }
    // Refused, so nothing was touched.
    EXPECT_TRUE(fs::is_symlink(folder / "link.png"));
    std::string target;
    // Had the path been opened for writing through the link, this text would be gone.
    std::ifstream(folder / "target.png") >> target;
    EXPECT_EQ(target, "target");
}

TEST_F(ScreenshotPathTest, AFolderWithoutWritePermissionIsRefused) {
    // Permission bits do not hold the superuser back, so the refusal expected below would not
    // come.
    if (::geteuid() == 0) GTEST_SKIP() << "the superuser writes in any folder";
    fs::create_directories(folder / "locked");
    // This replaces all the permissions: the folder can still be listed and entered, but no file
    // can be created in it.
    fs::permissions(folder / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_NE(CommandLine::screenshotPathProblem((folder / "locked/shot.png").string()).find("cannot write"),
              std::string::npos);
}

}  // namespace command_line_test

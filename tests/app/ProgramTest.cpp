// Runs the real program as a person would from a shell, and checks what it
// prints, how it ends and what it leaves on disk.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/display/BitmapData.h"
#include "platform/display/PngCodec.h"
#include "platform/media/Sound.h"
#include "support/TestFolder.h"

#ifdef ZV_PROGRAM_DIR

namespace program_test {

namespace fs = std::filesystem;

struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override { folder = testsupport::testFolder(); }

    // Starts the program from its own folder (or `workingFolder`) with
    // `args`, in an environment without a display, with `set` added
    // ("NAME=value"; a bare "NAME" is removed) and ZV_HEADLESS and ZV_FRAMES
    // removed.
    pid_t start(const std::vector<std::string>& args, const std::vector<std::string>& set = {},
                const std::string& workingFolder = ZV_PROGRAM_DIR,
                const std::string& program = std::string(ZV_PROGRAM_DIR) + "/zorpvroktz") const {
        const std::string outPath = (folder / "out.txt").string(), errPath = (folder / "err.txt").string();
        const pid_t child = ::fork();
        if (child == 0) {
            for (const char* name : {"ZV_HEADLESS", "ZV_FRAMES", "DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
                ::unsetenv(name);
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
            for (const std::string& pair : set) {
                if (pair.find('=') == std::string::npos)
                    ::unsetenv(pair.c_str());
                else
                    ::putenv(const_cast<char*>(pair.c_str()));
            }
            const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 || ::chdir(workingFolder.c_str()) != 0)
                ::_exit(127);
            std::vector<char*> argv{const_cast<char*>(program.c_str())};
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        return child;
    }

    // Waits for a started program; a program killed by a signal answers -1.
    Outcome finish(pid_t child) const {
        Outcome outcome;
        int status = 0;
        if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status))
            outcome.exitCode = WEXITSTATUS(status);
        outcome.out = readText(folder / "out.txt");
        outcome.err = readText(folder / "err.txt");
        return outcome;
    }

    Outcome run(const std::vector<std::string>& args, const std::vector<std::string>& set = {}) const {
        return finish(start(args, set));
    }

    fs::path folder;
};

TEST_F(ProgramTest, HelpAndVersionPrintToStandardOutputAndSucceed) {
    const Outcome help = run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("Usage: zorpvroktz"), std::string::npos);
    EXPECT_NE(help.out.find("--screenshot FILE"), std::string::npos);
    EXPECT_EQ(help.err, "");
    const Outcome version = run({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "zorpvroktz 1.0.2\n");
}

TEST_F(ProgramTest, HelpVersionAndAValidFrameOptionDoNotLookAtTheFrameVariable) {
    for (const char* variable : {"ZV_FRAMES=abc", "ZV_FRAMES=0"}) {
        EXPECT_EQ(run({"--help"}, {variable}).exitCode, 0) << variable;
        EXPECT_EQ(run({"--version"}, {variable}).exitCode, 0) << variable;
        const Outcome outcome = run({"--headless", "--frames", "5"}, {variable});
        EXPECT_EQ(outcome.exitCode, 0) << variable << ": " << outcome.err;
    }
    // Without the option the variable counts, and a bad one is refused.
    EXPECT_EQ(run({"--headless"}, {"ZV_FRAMES=abc"}).exitCode, 2);
}

TEST_F(ProgramTest, AUsageErrorPrintsTheUsageToStandardErrorAndEndsWithCodeTwo) {
    for (const auto& args : {std::vector<std::string>{"--bogus"}, std::vector<std::string>{"--frames", "10abc"},
                             std::vector<std::string>{"--headless", "--screenshot", ""},
                             std::vector<std::string>{"--headless", "--screenshot", "/dev/null"}}) {
        const Outcome outcome = run(args);
        EXPECT_EQ(outcome.exitCode, 2) << args[0];
        EXPECT_EQ(outcome.out, "");
        EXPECT_NE(outcome.err.find("zorpvroktz: "), std::string::npos) << outcome.err;
    }
    EXPECT_NE(run({"--bogus"}).err.find("Usage: zorpvroktz"), std::string::npos);
    // The device is still a device.
    struct stat info {};
    ASSERT_EQ(::stat("/dev/null", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
}

TEST_F(ProgramTest, AShortHeadlessRunSavesItsLastFrameOverAnOldFile) {
    const fs::path picture = folder / "shot.png";
    std::ofstream(picture) << "an older picture";
    const Outcome outcome = run({"--headless", "--frames=3", "--screenshot=" + picture.string()});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    const std::string bytes = readText(picture);
    EXPECT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1a\n");
    // No temporary file is left beside it.
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST_F(ProgramTest, WithoutAWindowTheProgramStopsAndSaysWhatWentWrongAndToRunHeadless) {
    // Without XDG_RUNTIME_DIR, the probe for a Wayland display has its own
    // say unless held back. A driver chosen by the variable is named with
    // the variable, which is what the person has to change, display or no
    // display; without one, the display is what is missing.
    struct Case {
        std::vector<std::string> set;
        const char* begins;
    };
    const Case cases[] = {
        {{"SDL_VIDEODRIVER=offscreen"},
         "zorpvroktz: cannot open a window: SDL_VIDEODRIVER is set to \"offscreen\", a video driver that shows "
         "nothing; unset SDL_VIDEODRIVER"},
        {{"SDL_VIDEODRIVER=dummy"},
         "zorpvroktz: cannot open a window: SDL_VIDEODRIVER is set to \"dummy\", a video driver that shows nothing; "
         "unset SDL_VIDEODRIVER"},
        {{"SDL_VIDEODRIVER=bogus"},
         "zorpvroktz: cannot open a window: SDL_VIDEODRIVER is set to \"bogus\", which is no video driver SDL has "
         "(it has "},
        {{"SDL_VIDEODRIVER"}, "zorpvroktz: no display to open a window on (only SDL's \"offscreen\" video driver"},
        // No X server listens there: the host of a local socket is not read,
        // so the number is what must be free, and the servers the tests and
        // the playtest start take the first free numbers from 0. The message
        // bus library SDL's X driver starts keeps a block of its own to the
        // end, which a sanitizer build would report at exit.
        {{"SDL_VIDEODRIVER", "DISPLAY=unix/nothing-listens-here:59999", "ASAN_OPTIONS=detect_leaks=0"},
         "zorpvroktz: no display to open a window on: DISPLAY is set to \"unix/nothing-listens-here:59999\", but "
         "SDL could not open that display"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> set = c.set;
        set.push_back("XDG_RUNTIME_DIR");
        const Outcome outcome = run({"--frames", "2"}, set);
        EXPECT_EQ(outcome.exitCode, 1) << c.set[0];
        // One line, ours, which says what to do.
        EXPECT_EQ(outcome.err.rfind(c.begins, 0), 0u) << outcome.err;
        EXPECT_NE(outcome.err.find("--headless"), std::string::npos) << outcome.err;
        EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << outcome.err;
    }
    // The variable does the same as the option.
    EXPECT_EQ(run({"--frames", "2"}, {"SDL_VIDEODRIVER=dummy", "ZV_HEADLESS=1"}).exitCode, 0);
}

TEST_F(ProgramTest, AnOptionsValueThatLooksLikeAnOptionIsOnlyThatValue) {
    // "--headless" is the screenshot's file name here: the program wants a
    // window, finds no display and saves nothing.
    const Outcome outcome = finish(start({"--screenshot", "--headless", "--frames", "2"}, {}, folder.string()));
    EXPECT_EQ(outcome.exitCode, 1) << outcome.err;
    EXPECT_EQ(outcome.err.rfind("zorpvroktz: no display", 0), 0u) << outcome.err;
    EXPECT_FALSE(fs::exists(folder / "--headless"));
}

TEST_F(ProgramTest, TheGamesFilesAreFoundBesideTheProgramFromAnyWorkingFolder) {
    // From another folder, and through a link to the program from there.
    const fs::path link = folder / "zorpvroktz-link";
    fs::create_symlink(fs::path(ZV_PROGRAM_DIR) / "zorpvroktz", link);
    for (const std::string& program : {std::string(ZV_PROGRAM_DIR) + "/zorpvroktz", link.string()}) {
        const Outcome outcome = finish(start({"--headless", "--frames", "60"}, {}, folder.string(), program));
        EXPECT_EQ(outcome.exitCode, 0) << program << ": " << outcome.err;
        EXPECT_EQ(outcome.err.find("manifest"), std::string::npos) << program << ": " << outcome.err;
    }
}

TEST_F(ProgramTest, WithoutTheGamesFilesBesideItTheProgramSaysWhereItLookedAndEndsWithOne) {
    // A second name for the program's file in a folder without the game's
    // files (a copy where the file system has no hard links).
    const fs::path lonely = folder / "bin";
    fs::create_directories(lonely);
    std::error_code error;
    fs::create_hard_link(fs::path(ZV_PROGRAM_DIR) / "zorpvroktz", lonely / "zorpvroktz", error);
    if (error) fs::copy_file(fs::path(ZV_PROGRAM_DIR) / "zorpvroktz", lonely / "zorpvroktz");
    const Outcome outcome =
        finish(start({"--headless", "--frames", "5"}, {}, ZV_PROGRAM_DIR, (lonely / "zorpvroktz").string()));
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_NE(outcome.err.find(lonely.string()), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find("manifest"), std::string::npos) << outcome.err;
    // Asking for help needs no game files.
    EXPECT_EQ(finish(start({"--help"}, {}, ZV_PROGRAM_DIR, (lonely / "zorpvroktz").string())).exitCode, 0);
}

// Whether the process has a handler of its own for `signal`, from the
// kernel's view of it.
bool catches(pid_t process, int signal) {
    std::ifstream status("/proc/" + std::to_string(process) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

TEST_F(ProgramTest, ASignalEndsTheRunAsClosingTheWindowDoes) {
    for (int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        const fs::path picture = folder / "stopped.png";
        fs::remove(picture);
        const pid_t child = start({"--headless", "--frames", "2000000000", "--screenshot", picture.string()});
        ASSERT_GT(child, 0);
        // Sent once the program listens for it, however slow its start.
        for (int wait = 0; wait < 3000 && !catches(child, signal); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ::kill(child, signal);
        const Outcome outcome = finish(child);
        EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
        EXPECT_EQ(readText(picture).substr(0, 8), "\x89PNG\r\n\x1a\n");
    }
}

// The engine's splash as the program shows it headless, one frame per 1/60 s
// of its clock: frames saved after each piece of the logo has appeared, then
// during the fade, against pictures made by our renderer in such runs
// (tests/app/data). A frame that differs is saved beside the program as
// actual_<name> for a look.
TEST_F(ProgramTest, TheEngineSplashDrawsItsLogoPieceByPieceAndFades) {
    const struct {
        int frames;
        const char* reference;
    } frames[] = {{7, "splash_frame_007.png"},  {16, "splash_frame_016.png"}, {25, "splash_frame_025.png"},
                  {34, "splash_frame_034.png"}, {41, "splash_frame_041.png"}, {130, "splash_frame_130.png"}};
    for (const auto& f : frames) {
        SCOPED_TRACE(f.reference);
        const fs::path shot = folder / "splash.png";
        const Outcome outcome =
            run({"--headless", "--frames=" + std::to_string(f.frames), "--screenshot=" + shot.string()});
        ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
        core::Ref<platform::display::BitmapData> actual = platform::display::PngCodec::load(shot.string());
        core::Ref<platform::display::BitmapData> expected = platform::display::PngCodec::load(
            (fs::path(ZV_SOURCE_DIR) / "tests" / "app" / "data" / f.reference).string());
        ASSERT_TRUE(actual);
        ASSERT_TRUE(expected);
        ASSERT_EQ(actual->get_width(), expected->get_width());
        ASSERT_EQ(actual->get_height(), expected->get_height());
        int differences = 0;
        for (int32_t y = 0; y < actual->get_height(); ++y)
            for (int32_t x = 0; x < actual->get_width(); ++x)
                differences += actual->getPixel32(x, y) != expected->getPixel32(x, y);
        if (differences > 0) platform::display::PngCodec::save(*actual, std::string("actual_") + f.reference);
        EXPECT_EQ(differences, 0);
    }
}

// After the engine's splash, the game's two splash pictures fill the frame
// exactly as they are drawn (between their fades), then the name entry asks
// for a name; with a name stored, the entry is passed by and the menu
// follows.
TEST_F(ProgramTest, TheGameSplashesShowTheirPicturesThenTheNameEntryAsksOnce) {
    const auto frameAt = [this](int frames, const std::string& name) {
        const fs::path shot = folder / (name + ".png");
        const Outcome outcome =
            run({"--headless", "--frames=" + std::to_string(frames), "--screenshot=" + shot.string()});
        EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
        return platform::display::PngCodec::load(shot.string());
    };
    const auto differences = [](const platform::display::BitmapData& a, const platform::display::BitmapData& b) {
        if (a.get_width() != b.get_width() || a.get_height() != b.get_height()) return -1;
        int n = 0;
        for (int32_t y = 0; y < a.get_height(); ++y)
            for (int32_t x = 0; x < a.get_width(); ++x)
                n += (a.getPixel32(x, y) & 0xFFFFFF) != (b.getPixel32(x, y) & 0xFFFFFF);
        return n;
    };
    const struct {
        int frames;
        const char* picture;
    } splashes[] = {{300, "splashQuentarlo.png"}, {440, "yavSplash.png"}};
    for (const auto& s : splashes) {
        SCOPED_TRACE(s.picture);
        auto frame = frameAt(s.frames, "splash");
        auto picture =
            platform::display::PngCodec::load((fs::path(ZV_PROGRAM_DIR) / "assets" / "menu_ouya" / s.picture).string());
        ASSERT_TRUE(frame);
        ASSERT_TRUE(picture);
        EXPECT_EQ(differences(*frame, *picture), 0);
    }

    auto entry = frameAt(600, "entry");
    ASSERT_TRUE(entry);
    int lit = 0;  // the heading "ENTER NAME:", white, left in its 300-pixel box
    for (int32_t y = 100; y < 132; ++y)
        for (int32_t x = 170; x < 470; ++x) lit += entry->getPixel32(x, y) == 0xFFFFFFFFu;
    EXPECT_GT(lit, 500);

    // A name kept from an earlier run: the same frame is the menu's.
    fs::create_directories(folder / "data" / "zorpvroktz");
    std::ofstream(folder / "data" / "zorpvroktz" / "playername.sav") << "oy4:datay3:ZEDg";
    auto menu = frameAt(600, "menu");
    ASSERT_TRUE(menu);
    EXPECT_GT(differences(*menu, *entry), 1000);
    EXPECT_EQ(readText(folder / "data" / "zorpvroktz" / "playername.sav"), "oy4:datay3:ZEDg");
}

TEST(EngineAssetsTest, TheJingleAndTheLogoBesideTheProgramDecode) {
    const fs::path assets = fs::path(ZV_PROGRAM_DIR) / "assets";
    const std::string bytes = readText(assets / "sounds" / "orb.ogg");
    core::Ref<platform::media::Sound> jingle =
        platform::media::Sound::fromBytes(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    ASSERT_TRUE(jingle);
    EXPECT_EQ(jingle->error(), "");
    // It rings on while the splash fades its logo, 3 s from the last piece.
    EXPECT_NEAR(jingle->get_length(), 3636, 1);
    core::Ref<platform::display::BitmapData> logo =
        platform::display::PngCodec::load((assets / "orb" / "GraphicLogo.png").string());
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->get_width(), 100);
    EXPECT_EQ(logo->get_height(), 100);
}

}  // namespace program_test

#endif

/*
 * Checks saving and loading of named slots through the data handler, on top of a shared object
 * store kept in a temporary folder. Restarting the store stands for ending the program and running
 * it again, so a value loaded afterwards must have come from its file. The failure cases put a
 * file where a folder is needed, make the folder read-only or write unusable text into a slot, and
 * then expect a trace line and a plain result, not an exception.
 */
#include <gtest/gtest.h>

#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/Record.h"
#include "platform/net/SharedObject.h"
#include "support/TraceCapture.h"
#include "support/platform/TemporaryStore.h"
#include "utilities/DataHandler.h"
#include "utilities/HighScoreObject.h"

namespace data_handler_test {

using utilities::DataHandler;
using utilities::HighScoreObject;

class DataHandlerTest : public ::testing::Test {
protected:
    // The read-only switch is static and would carry over into later tests. Resetting it here
    // works even when a failed assertion ends a test early.
    void TearDown() override { platform::net::SharedObject::setFolderReadOnlyForTests(false); }

    testsupport::TemporaryStore store;
    testsupport::TraceCapture trace;
};

TEST_F(DataHandlerTest, SlotsLastFromOneRunToTheNext) {
    // A slot that was never saved reads as null, and that alone is not reported as an error.
    EXPECT_TRUE(DataHandler::load("playername").isNull());
    EXPECT_TRUE(DataHandler::save("playername", "RED FOX"));
    EXPECT_TRUE(DataHandler::save("other", 12));
    store.restart();
    EXPECT_EQ(DataHandler::load("playername"), core::Value("RED FOX"));
    EXPECT_EQ(DataHandler::load("other"), core::Value(12));
    // The handler keeps the shared object of the slot it opened last, here the second of the two
    // loads.
    EXPECT_EQ(DataHandler::so->name(), "other");

    // A second value replaces the first.
    EXPECT_TRUE(DataHandler::save("playername", "BLUE JAY"));
    store.restart();
    EXPECT_EQ(DataHandler::load("playername"), core::Value("BLUE JAY"));
    EXPECT_TRUE(trace.lines.empty());
}

TEST_F(DataHandlerTest, ListsOfScoreRecordsComeBackInOrder) {
    // Records are stored under their class name, so the class must be registered before the list
    // can be read back as score objects.
    HighScoreObject::registerSerialClass();
    auto list = core::make<core::Array>();
    list->push(core::make<HighScoreObject>("AAA", 3));
    // A missing name must come back as missing, not as an empty text, and a negative score must
    // keep its sign.
    list->push(core::make<HighScoreObject>(std::nullopt, -2));
    ASSERT_TRUE(DataHandler::save("scores", list));
    store.restart();
    auto loaded = DataHandler::load("scores").as<core::Array>();
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->length(), 2);
    auto first = loaded->get(0).as<HighScoreObject>();
    auto second = loaded->get(1).as<HighScoreObject>();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->name, "AAA");
    EXPECT_EQ(first->score, 3);
    EXPECT_EQ(second->name, std::nullopt);
    EXPECT_EQ(second->score, -2);
}

TEST_F(DataHandlerTest, AFailedWriteIsReportedAndTheProgramGoesOn) {
    // The store's folder cannot be made under a file.
    std::ofstream(store.folder + "/blocker") << "x";
    platform::net::SharedObject::setStorageDirectory(store.folder + "/blocker/inner");
    EXPECT_FALSE(DataHandler::save("playername", "RED FOX"));
    // One line, which says which slot and file were not written.
    ASSERT_FALSE(trace.lines.empty());
    const std::string& written = trace.lines.back();
    // A position of 0 means that the line starts with these words.
    EXPECT_EQ(written.find("couldnt write..."), 0u) << written;
    EXPECT_NE(written.find("\"playername\" (" + store.folder + "/blocker/inner/playername.sav)"), std::string::npos)
        << written;
    // The value stays in memory for this run.
    EXPECT_EQ(DataHandler::load("playername"), core::Value("RED FOX"));
}

// The line of a save that failed or was refused ends with the store's own
// reason, which is what tells the player what to mend.
TEST_F(DataHandlerTest, TheLineOfAFailedSaveEndsWithTheStoresReason) {
    using platform::net::SharedObject;
    struct Case {
        const char* what;
        bool folderUnderAFile;  // else an unusable file there that cannot be kept aside
    };
    for (const Case& c : {Case{"a folder that cannot be made", true}, Case{"a refused save", false}}) {
        SCOPED_TRACE(c.what);
        // The folder case moves the storage directory, so each case first sets it back and starts
        // with an empty folder.
        SharedObject::setStorageDirectory(store.folder);
        std::filesystem::remove_all(store.folder);
        std::filesystem::create_directories(store.folder);
        if (c.folderUnderAFile) {
            std::ofstream(store.folder + "/blocker") << "x";
            SharedObject::setStorageDirectory(store.folder + "/blocker/inner");
            SharedObject::setFolderReadOnlyForTests(false);
        } else {
            std::ofstream(store.file("slot")) << "not saved data";
            // The unusable file has to be moved aside before the slot can be written. In a
            // read-only folder that fails, so the save is refused and the file is not overwritten.
            SharedObject::setFolderReadOnlyForTests(true);
        }
        store.restart();
        // Opening the slot first lets the store run into the unusable file now, so that any line
        // about reading it comes before the trace is cleared.
        DataHandler::load("slot");
        std::string reason;
        try {
            // Flushing the shared object directly makes the store throw its own message, which the
            // handler's line must then repeat word for word.
            SharedObject::getLocal("slot")->flush();
        } catch (const std::exception& e) {
            reason = e.what();
        }
        ASSERT_FALSE(reason.empty()) << "the store wrote";
        // Only the line from the save itself may be counted below.
        trace.lines.clear();
        EXPECT_FALSE(DataHandler::save("slot", "RED FOX"));
        ASSERT_EQ(trace.lines.size(), 1u) << testing::PrintToString(trace.lines);
        const std::string& line = trace.lines[0];
        EXPECT_EQ(line.find("couldnt write..."), 0u) << line;
        // The colon and space are part of the check, so the reason must follow them directly and
        // nothing may come after it.
        EXPECT_TRUE(line.ends_with(": " + reason)) << line << "\nreason: " << reason;
    }
}

TEST_F(DataHandlerTest, AnUnreadableSlotReadsAsNothingAndIsKeptAside) {
    // The text is written with a plain stream, which does not create the folder.
    std::filesystem::create_directories(store.folder);
    // Not the serialiser's text; a class nobody registered; a record cut short.
    for (const char* bad : {"garbage", "Cy9:evil.Kindg", "oy4:datay3:abc"}) {
        SCOPED_TRACE(bad);
        std::ofstream(store.file("slot")) << bad;
        store.restart();
        trace.lines.clear();
        const core::Value v = DataHandler::load("slot");
        EXPECT_TRUE(v.isNull());
        EXPECT_TRUE(trace.contains("could not read")) << testing::PrintToString(trace.lines);
        // The unusable file no longer has the slot's name, so a later save can use that name
        // without overwriting it.
        EXPECT_FALSE(std::filesystem::exists(store.file("slot")));
        // Removing the folder also removes the file kept aside, so the next text meets the same
        // empty store.
        std::filesystem::remove_all(store.folder);
        std::filesystem::create_directories(store.folder);
    }
}

}  // namespace data_handler_test

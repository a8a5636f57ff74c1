#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "orb/util/OrbSave.h"
#include "support/TestFolder.h"

// These tests run against the platform's local store in a temporary folder;
// they need only that the store can write there, and that it cannot write
// below a path that is a regular file.

namespace orb_save_test {

using orb::util::OrbSave;

class OrbSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        _previous = platform::net::SharedObject::storageDirectory();
        _folder = testsupport::testFolder() / "store";
        platform::net::SharedObject::setStorageDirectory(_folder.string());
        platform::net::SharedObject::resetForTests();
    }
    void TearDown() override {
        platform::net::SharedObject::resetForTests();
        platform::net::SharedObject::setStorageDirectory(_previous);
    }

    // A completion function that records its outcomes.
    OrbSave::Completion recorder() {
        return OrbSave::Completion([this](bool saved) { outcomes.push_back(saved); });
    }

    std::vector<bool> outcomes;
    std::filesystem::path _folder;
    std::string _previous;
};

TEST_F(OrbSaveTest, NewSlotIsUnboundAndFlushesNothing) {
    auto save = core::make<OrbSave>();
    EXPECT_FALSE(save->checkBinding());
    EXPECT_FALSE(save->data);
    EXPECT_TRUE(save->name.empty());
    EXPECT_FALSE(save->flush(0, recorder()));
    EXPECT_FALSE(save->erase());
    EXPECT_TRUE(outcomes.empty());
}

TEST_F(OrbSaveTest, DataIsTheStoredRecordAndSurvivesAFlush) {
    auto save = core::make<OrbSave>();
    ASSERT_TRUE(save->bind("orb"));
    EXPECT_EQ(save->name, "orb");
    EXPECT_EQ(save->data.get(), save->_sharedObject->get_data().get());
    save->data->set("volume", 0.25);
    EXPECT_TRUE(save->flush(0, recorder()));
    EXPECT_EQ(outcomes, std::vector<bool>{true});

    // A fresh run reads what was flushed.
    platform::net::SharedObject::resetForTests();
    auto again = core::make<OrbSave>();
    ASSERT_TRUE(again->bind("orb"));
    EXPECT_EQ(again->data->get("volume"), core::Value(0.25));

    EXPECT_TRUE(again->erase());
    EXPECT_TRUE(again->checkBinding());
    platform::net::SharedObject::resetForTests();
    ASSERT_TRUE(again->bind("orb"));
    EXPECT_TRUE(again->data->get("volume").isNull());
}

TEST_F(OrbSaveTest, FailedWriteIsNeverReportedAsSaved) {
    // A folder below a regular file cannot be made, not even by root.
    std::filesystem::create_directories(_folder);
    std::ofstream(_folder / "file") << "x";
    platform::net::SharedObject::setStorageDirectory((_folder / "file" / "store").string());

    auto save = core::make<OrbSave>();
    bool bound = save->bind("orb");
    EXPECT_FALSE(save->flush(0, recorder()));
    if (bound) {
        EXPECT_EQ(outcomes, std::vector<bool>{false});
        EXPECT_TRUE(save->checkBinding()) << "a failed flush keeps the slot bound";
    }
}

TEST_F(OrbSaveTest, ResultCodesReachTheCompletion) {
    auto save = core::make<OrbSave>();
    ASSERT_TRUE(save->bind("orb"));
    save->_onComplete = recorder();
    EXPECT_TRUE(save->onDone(OrbSave::SUCCESS));
    EXPECT_FALSE(save->onDone(OrbSave::PENDING));
    EXPECT_FALSE(save->onDone(OrbSave::ERROR));
    EXPECT_EQ(outcomes, (std::vector<bool>{true, false, false}));
}

TEST_F(OrbSaveTest, CloseUnbindsAfterItsFlush) {
    auto save = core::make<OrbSave>();
    ASSERT_TRUE(save->bind("orb"));
    EXPECT_TRUE(save->close(0, recorder()));
    EXPECT_EQ(outcomes, std::vector<bool>{true});
    EXPECT_FALSE(save->checkBinding());

    // On an unbound slot close does nothing but remember the request, until
    // the next bind.
    EXPECT_FALSE(save->close());
    EXPECT_TRUE(save->_closeRequested);
    ASSERT_TRUE(save->bind("orb"));
    EXPECT_FALSE(save->_closeRequested);
}

TEST_F(OrbSaveTest, RebindingDropsTheOldBinding) {
    auto save = core::make<OrbSave>();
    ASSERT_TRUE(save->bind("first"));
    save->_onComplete = recorder();
    ASSERT_TRUE(save->bind("second"));
    EXPECT_EQ(save->name, "second");
    EXPECT_FALSE(save->_onComplete);
    // A name the store refuses leaves the slot unbound.
    if (!save->bind("not/a/name")) {
        EXPECT_FALSE(save->checkBinding());
        EXPECT_TRUE(save->name.empty());
        EXPECT_FALSE(save->data);
    }
}

}  // namespace orb_save_test

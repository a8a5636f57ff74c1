#pragma once
// The local store in a fresh folder in the test's folder while it lives;
// `restart` forgets the store's objects so the next read comes from the
// files, as in the next run of the program.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/net/SharedObject.h"
#include "support/TestFolder.h"

namespace testsupport {

class TemporaryStore {
public:
    TemporaryStore() {
        _previous = platform::net::SharedObject::storageDirectory();
        folder = freshTestFolder("store").string();
        EXPECT_FALSE(folder.empty());
        platform::net::SharedObject::setStorageDirectory(folder);
        platform::net::SharedObject::resetForTests();
    }
    ~TemporaryStore() {
        platform::net::SharedObject::resetForTests();
        platform::net::SharedObject::setStorageDirectory(_previous);
    }
    TemporaryStore(const TemporaryStore&) = delete;
    TemporaryStore& operator=(const TemporaryStore&) = delete;

    static void restart() { platform::net::SharedObject::resetForTests(); }
    std::string file(const std::string& slot) const { return folder + "/" + slot + ".sav"; }

    std::string folder;

private:
    std::string _previous;
};

}  // namespace testsupport

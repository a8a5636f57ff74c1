#pragma once
// The local store in a fresh temporary folder while it lives; `restart`
// forgets the store's objects so the next read comes from the files, as in
// the next run of the program.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/net/SharedObject.h"

namespace testsupport {

class TemporaryStore {
public:
    TemporaryStore() {
        _previous = platform::net::SharedObject::storageDirectory();
        char pattern[] = "/tmp/zv-game-store-XXXXXX";
        if (::mkdtemp(pattern)) folder = pattern;
        EXPECT_FALSE(folder.empty());
        platform::net::SharedObject::setStorageDirectory(folder);
        platform::net::SharedObject::resetForTests();
    }
    ~TemporaryStore() {
        platform::net::SharedObject::resetForTests();
        platform::net::SharedObject::setStorageDirectory(_previous);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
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

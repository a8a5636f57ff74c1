// The game's saved data read through its own readers from any files: the
// saved top five, the player's name and the leaderboard settings are put in
// a fresh data folder, read, used (a result entered, a name stored when
// none was usable) and saved back. Nothing a player had may be lost: each
// stored file either survives as a ".corrupt-<n>" copy (".kept-<n>" for a
// valid list longer than five), byte for byte, or was used as it stands
// (every entry of the list is a sound score, five at most, and the saved
// list is the old one with the result entered, its best five; a usable name
// is left alone; other fields of the stored record are written back), or,
// when it could not be kept aside, was not written at all (the save
// refused). The settings file is never written, and gives at most two trace
// lines.
//
// Input: a byte of flags, two little-endian 16-bit lengths, then the top
// five's file, the name's file and the settings file one after the other
// (the settings file takes the rest). A length of 0 leaves that file out.
// The flags: 1, every name a copy of the top five's file is kept under is
// taken before it is read; 2, the same for the name's file; 4, the folder
// cannot be written while the files are read, and can when they are saved;
// 8, the last of the taken names is freed between reading and saving. A save may
// be refused only when names were taken and none freed.

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "../FuzzSupport.h"
#include "core/Record.h"
#include "core/Trace.h"
#include "platform/format/Serializer.h"
#include "platform/format/Unserializer.h"
#include "platform/net/SharedObject.h"
#include "states/EnterNameState.h"
#include "utilities/DataHandler.h"
#include "utilities/HighScoreObject.h"
#include "utilities/HighScoresHandler.h"
#include "utilities/LeaderboardService.h"

namespace {

namespace fs = std::filesystem;
using utilities::HighScoreObject;
using Entry = std::pair<std::optional<std::string>, int32_t>;

// The run's scratch folder, emptied for each input. Every save syncs its file
// and its folder: on a disk the target runs two to three times slower than
// in memory (TMPDIR=/dev/shm, as scripts/test runs it).
const std::string& scratchFolder() { return fuzzsupport::scratchFolder("savedata"); }

int traceLines = 0;

void writeFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) fuzzsupport::broken("cannot write a file");
}

std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

constexpr int kLastAside = platform::net::SharedObject::kMaxKeptAside;

// The names a copy is kept under: "<file>.corrupt-<n>" for a file that
// could not be used, "<file>.kept-<n>" for a valid list longer than a save
// keeps.
constexpr const char* kAsideInfixes[] = {".corrupt-", ".kept-"};

std::string asideName(const std::string& path, const char* infix, int n) { return path + infix + std::to_string(n); }
const std::string kTakenContent = "kept by an earlier run";

// What the store finds when it has kept that many files aside before: one
// file under every name. Linked rather than written: a thousand files a run
// written one by one would slow the target down several times over.
void takeEveryAsideName(const std::string& path) {
    for (const char* infix : kAsideInfixes) {
        writeFile(asideName(path, infix, 1), kTakenContent);
        for (int n = 2; n <= kLastAside; ++n)
            if (::link(asideName(path, infix, 1).c_str(), asideName(path, infix, n).c_str()) != 0)
                fuzzsupport::broken("cannot take a name");
    }
}

// Whether a copy of the file holds exactly these bytes: one of
// the first names, or the last when every name was taken and it was freed.
// The copies that were there before are left as they were.
bool keptAside(const std::string& path, std::string_view bytes, bool namesTaken) {
    for (const char* infix : kAsideInfixes) {
        if (namesTaken)
            for (int n : {1, kLastAside - 1})
                if (readFile(asideName(path, infix, n)) != kTakenContent)
                    fuzzsupport::broken("a kept copy was overwritten");
        for (int n : {1, 2, 3, kLastAside})
            if (readFile(asideName(path, infix, n)) == std::string(bytes)) return true;
    }
    return false;
}

// A store whose file could not be kept aside refuses the save, and nothing
// else does: the file is then as it was.
void checkRefusal(const std::string& path, std::string_view original, bool refused, bool mayBeRefused,
                  const char* what) {
    if (!refused) return;
    if (!mayBeRefused) fuzzsupport::broken(what);
    if (readFile(path) != std::string(original)) fuzzsupport::broken("a refused save changed the file");
}

// The stored record as the store decodes it, or null.
core::Ref<core::Record> decoded(std::string_view bytes) {
    try {
        return platform::format::Unserializer::run(bytes).as<core::Record>();
    } catch (const std::exception&) {
        return nullptr;
    }
}

// The record's fields but "data", as text.
std::string otherFields(const core::Record& record) {
    auto rest = core::make<core::Record>();
    for (const auto& [name, value] : record.fields())
        if (name != "data") rest->set(name, value);
    return platform::format::Serializer::run(core::Value(rest));
}

// A saved entry as the list's rules read it; none when it is no sound score.
std::optional<Entry> soundEntry(const core::Value& e) {
    std::string problem;
    if (auto record = e.as<HighScoreObject>()) {
        if (!record->storedProblem.empty()) return std::nullopt;
        return Entry{record->name, record->score};
    }
    core::Object* object = e.objectPtr();
    if (!object || !core::hasProperty(*object, "name") || !core::hasProperty(*object, "score")) return std::nullopt;
    auto name = HighScoreObject::storedName(core::getProperty(*object, "name"), problem);
    auto score = HighScoreObject::storedScore(core::getProperty(*object, "score"), problem);
    if (!name || !score) return std::nullopt;
    return Entry{*name, *score};
}

// A name the list may hold: well-formed UTF-8 (no stray or overlong bytes,
// no surrogates, nothing past U+10FFFF) of at most fifteen characters. Read
// here on its own, not by the readers' rule, which it checks.
bool validListName(const std::string& name) {
    size_t characters = 0;
    for (size_t i = 0; i < name.size(); ++characters) {
        const auto byte = [&](size_t k) { return static_cast<unsigned char>(name[k]); };
        const unsigned char lead = byte(i);
        size_t length = 1;
        uint32_t code = lead;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, code = lead & 0x07;
        } else if (lead >= 0x80) {
            return false;
        }
        if (i + length > name.size()) return false;
        for (size_t k = 1; k < length; ++k) {
            if ((byte(i + k) & 0xC0) != 0x80) return false;
            code = code << 6 | (byte(i + k) & 0x3F);
        }
        if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF)) ||
            (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return characters <= utilities::HighScoreObject::kMaxNameLength;
}

std::vector<Entry> savedEntries(const std::string& path) {
    std::vector<Entry> out;
    const auto bytes = readFile(path);
    auto record = bytes ? decoded(*bytes) : nullptr;
    auto list = record ? record->get("data").as<core::Array>() : nullptr;
    if (!list) fuzzsupport::broken("the saved top five is no list");
    for (const core::Value& e : list->items) {
        auto entry = soundEntry(e);
        if (!entry) fuzzsupport::broken("the saved top five holds an entry that is no score");
        if (entry->first && !validListName(*entry->first))
            fuzzsupport::broken("the saved top five holds a name that is no UTF-8 of at most 15 characters");
        out.push_back(*entry);
    }
    return out;
}

// The top five's file: kept aside, left alone by a refused save, or used as
// it stands.
void checkTopFive(const std::string& path, std::string_view original, const Entry& result, bool namesTaken,
                  bool refused) {
    if (keptAside(path, original, namesTaken)) return;
    if (refused) return;
    auto before = decoded(original);
    if (!before) fuzzsupport::broken("an undecodable top five was not kept aside");
    const auto bytesAfter = readFile(path);
    auto after = bytesAfter ? decoded(*bytesAfter) : nullptr;
    if (!after) fuzzsupport::broken("no top five was saved");
    if (otherFields(*before) != otherFields(*after)) fuzzsupport::broken("fields of the top five's file were lost");
    const core::Value data = before->get("data");
    if (data.isNull()) return;  // nothing stored
    auto list = data.as<core::Array>();
    if (!list) fuzzsupport::broken("a top five that is no list was not kept aside");
    std::vector<Entry> expected;
    for (const core::Value& e : list->items) {
        auto entry = soundEntry(e);
        if (!entry) fuzzsupport::broken("a top five with an unsound entry was not kept aside");
        expected.push_back(*entry);
    }
    // A save keeps five: a longer list would lose scores.
    if (expected.size() > 5) fuzzsupport::broken("a stored list longer than five was not kept aside");
    expected.push_back(result);
    std::stable_sort(expected.begin(), expected.end(),
                     [](const Entry& a, const Entry& b) { return a.second > b.second; });
    if (expected.size() > 5) expected.erase(expected.begin() + 5, expected.end());
    if (savedEntries(path) != expected) fuzzsupport::broken("scores of the top five were lost");
}

// The name's file: kept aside, left alone when its name was used or its
// save refused, or (when it held no name) rewritten with its other fields.
void checkName(const std::string& path, std::string_view original, const std::string& used, bool namesTaken,
               bool refused) {
    if (keptAside(path, original, namesTaken)) return;
    if (refused) return;
    auto before = decoded(original);
    if (!before) fuzzsupport::broken("an undecodable name was not kept aside");
    if (!used.empty()) {
        if (readFile(path) != std::string(original)) fuzzsupport::broken("a used name's file was changed");
        if (before->get("data") != core::Value(used)) fuzzsupport::broken("the name used is not the one stored");
        return;
    }
    const core::Value data = before->get("data");
    if (!data.isNull() && data != core::Value("")) fuzzsupport::broken("an unused name was not kept aside");
    const auto bytesAfter = readFile(path);
    auto after = bytesAfter ? decoded(*bytesAfter) : nullptr;
    if (!after || otherFields(*before) != otherFields(*after))
        fuzzsupport::broken("fields of the name's file were lost");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool once = [] {
        core::setTraceOutput([](std::string_view) { ++traceLines; });
        HighScoreObject::registerSerialClass();
        setenv("XDG_CONFIG_HOME", (scratchFolder() + "/config").c_str(), 1);
        for (const char* name : {"ZV_LEADERBOARD_URL", "ZV_LEADERBOARD_PRIVATE_KEY", "ZV_LEADERBOARD_PUBLIC_KEY"})
            unsetenv(name);
        return true;
    }();
    (void)once;
    if (size < 5) return 0;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const uint8_t flags = data[0];
    size_t at = 5;
    auto take = [&](size_t length) {
        const std::string_view part = input.substr(at, std::min(length, size - at));
        at += part.size();
        return part;
    };
    const std::string_view topFive = take(size_t{data[1]} | size_t{data[2]} << 8);
    const std::string_view name = take(size_t{data[3]} | size_t{data[4]} << 8);
    const std::string_view settings = take(size - at);

    const std::string folder = scratchFolder();
    const std::string store = folder + "/data", config = folder + "/config/zorpvroktz";
    std::error_code ignored;
    fs::remove_all(store, ignored);
    fs::remove_all(folder + "/config", ignored);
    fs::create_directories(store);
    fs::create_directories(config);
    platform::net::SharedObject::setStorageDirectory(store);
    platform::net::SharedObject::resetForTests();
    utilities::HighScoresHandler::resetForTests();
    const std::string topFivePath = store + "/zorpvroktztop5.sav", namePath = store + "/playername.sav";
    const std::string settingsPath = config + "/leaderboard.conf";
    if (!topFive.empty()) writeFile(topFivePath, topFive);
    if (!name.empty()) writeFile(namePath, name);
    if (!settings.empty()) writeFile(settingsPath, settings);
    const bool topFiveNamesTaken = !topFive.empty() && (flags & 1);
    const bool nameNamesTaken = !name.empty() && (flags & 2);
    if (topFiveNamesTaken) takeEveryAsideName(topFivePath);
    if (nameNamesTaken) takeEveryAsideName(namePath);

    // The settings: read, never written, told of in two lines at most.
    traceLines = 0;
    (void)utilities::LeaderboardService::fromSettings();
    if (traceLines > 2) fuzzsupport::broken("more than two trace lines for the settings");
    if (!settings.empty() && readFile(settingsPath) != std::string(settings))
        fuzzsupport::broken("the settings file was changed");

    // Both files read (the name as the name entry reads it), perhaps while
    // the folder cannot be written.
    platform::net::SharedObject::setFolderReadOnlyForTests(flags & 4);
    auto entry = core::make<states::EnterNameState>();
    std::string used = entry->storedName();
    utilities::HighScoresHandler::getTop5Local();
    platform::net::SharedObject::setFolderReadOnlyForTests(false);
    if (flags & 8) {
        std::error_code ignored;
        for (const char* infix : kAsideInfixes) {
            if (topFiveNamesTaken) fs::remove(asideName(topFivePath, infix, kLastAside), ignored);
            if (nameNamesTaken) fs::remove(asideName(namePath, infix, kLastAside), ignored);
        }
    }

    // Then saved: the name stored anew when none is usable, and a result
    // entered into the top five.
    bool nameRefused = false;
    if (used.empty())
        nameRefused = !utilities::DataHandler::save(states::EnterNameState::NAME_SLOT, core::Value("NEW NAME"));
    const Entry result{used.empty() ? "NEW NAME" : used, static_cast<int32_t>(size)};
    utilities::HighScoresHandler::pushScoreLocal(*result.first, result.second);
    const bool topFiveRefused = utilities::HighScoresHandler::lastSaveFailed;
    checkRefusal(topFivePath, topFive, topFiveRefused, topFiveNamesTaken && !(flags & 8), "the top five was not saved");
    checkRefusal(namePath, name, nameRefused, nameNamesTaken && !(flags & 8), "the name was not saved");

    if (!topFive.empty()) checkTopFive(topFivePath, topFive, result, topFiveNamesTaken, topFiveRefused);
    if (!name.empty()) checkName(namePath, name, used, nameNamesTaken, nameRefused);
    platform::net::SharedObject::resetForTests();
    return 0;
}

#pragma once
// The single-player high scores: the local top five of this machine, kept in
// the saved slot "zorpvroktztop5", and the client of the online leaderboard
// service, which adds a result and fetches the board's best entries.
//
// A class without instances, used on the game's thread. The local list is
// loaded (or made) on first use and is then the truth: every change saves it
// again. Online answers come later, from the URL loader's events, through
// two optional callbacks; each request ends in exactly one of onDone and
// onError, or (when the service is not configured) in onError at once.
//
// The online service is a setting, not part of the program: its base
// address and its two keys come from the environment or a settings file
// (LeaderboardService). Without them the online board is off and nothing is
// sent; the local list works the same either way.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/Record.h"
#include "utilities/LeaderboardService.h"

namespace utilities {

class HighScoreObject;

class HighScoresHandler {
public:
    HighScoresHandler() = delete;

    using DoneCallback = std::function<void(const core::Ref<core::Array>& list)>;
    using ErrorCallback = std::function<void()>;

    static constexpr const char* kSlot = "zorpvroktztop5";
    // A board answer holds at most this many entries; more are left out.
    static constexpr int32_t kMaxOnlineEntries = 100;

    // The local list (HighScoreObject values); null until first needed.
    static core::Ref<core::Array> top5Local;
    // True when the latest save of the local list failed, or was refused (a
    // stored file that could not be kept aside is never written over): the
    // list in memory is right, the saved slot is older. The next successful
    // save mends it.
    static bool lastSaveFailed;

    // The entries of the answer handled last (HighScoreObject values).
    static core::Ref<core::Array> top5Online;
    // Entries of the local list.
    static constexpr int32_t kListLength = 5;
    // Entries asked of the board.
    static int32_t scoreOnlineAmount;
    // Milliseconds a request may take before it ends in onError.
    static int32_t requestTimeoutMs;

    // The local list, loaded from the slot or made as five ("VEXO", 0) on
    // first use (a made list is not saved). A stored file that is not used as
    // it stands (no list, or entries that are not valid scores) is kept aside
    // as unusable with one trace line; the list starts from its valid
    // entries, or from the default list when it held no list. Of a valid
    // list of more than five the list holds the best five, what a save
    // keeps; the file is kept aside whole (DataHandler::keepWholeAside), with
    // one trace line, before the first save writes over it.
    static core::Ref<core::Array> getTop5Local();
    // Enters a result, keeps the best five (a result ties below older equal
    // scores), saves the list and answers the new record's place (0 = best,
    // 4 = fifth) or -1 when it did not make the list.
    static int32_t pushScoreLocal(const std::string& name, int32_t score);
    // Reads the local list (getTop5Local) and makes the room that entering
    // a result under `name` takes, saving the list included: the push then
    // makes no allocation.
    static void readyToEnter(const std::string& name);
    // Replaces the local list by the default one and saves it; it does not
    // touch the online board.
    static void resetScoreOnline();

    // Adds the result to the online board, then fetches the board.
    static void pushScoreOnline(const std::string& name, int32_t score, DoneCallback onDone = nullptr,
                                ErrorCallback onError = nullptr);
    // Fetches the board's best scoreOnlineAmount entries.
    static void getTop5Online(DoneCallback onDone = nullptr, ErrorCallback onError = nullptr);

    // Whether an online service is configured (read once, on first use).
    static bool onlineBoardAvailable();
    // The service in use from now on; nullopt reads the settings again.
    // For tests.
    static void useServiceForTests(std::optional<LeaderboardService> service);
    // Forgets the lists, as at program start. For tests.
    static void resetForTests();

    // The default list: five separate ("VEXO", 0) records.
    static core::Ref<core::Array> defaultList();
    // Turns one entry of a board answer into a record.
    static core::Ref<HighScoreObject> entryToRecord(const core::Value& entry);
};

}  // namespace utilities

// The online leaderboard client of HighScoresHandler.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "core/Error.h"
#include "core/Number.h"
#include "core/Trace.h"
#include "platform/events/Event.h"
#include "platform/format/JsonReader.h"
#include "platform/net/URLLoader.h"
#include "utilities/Globals.h"
#include "utilities/HighScoreObject.h"
#include "utilities/HighScoresHandler.h"

namespace utilities {

core::Ref<core::Array> HighScoresHandler::top5Online;
int32_t HighScoresHandler::scoreOnlineAmount = 5;
int32_t HighScoresHandler::requestTimeoutMs = 10000;

namespace {

using platform::events::Event;
using platform::events::IOErrorEvent;
using platform::net::URLLoader;
using platform::net::URLRequest;

struct ServiceState {
    bool read = false;
    std::optional<LeaderboardService> service;
};

ServiceState& serviceState() {
    static ServiceState state;
    return state;
}

const LeaderboardService* service() {
    ServiceState& state = serviceState();
    if (!state.read) {
        state.service = LeaderboardService::fromSettings();
        state.read = true;
    }
    return state.service ? &*state.service : nullptr;
}

// One request's end: whichever of the loader's events comes first decides,
// so a request never ends twice.
struct Pending {
    HighScoresHandler::DoneCallback onDone;
    HighScoresHandler::ErrorCallback onError;
    bool ended = false;
};

void fail(const std::shared_ptr<Pending>& pending) {
    if (pending->ended) return;
    pending->ended = true;
    if (pending->onError) {
        // A copy: the callback may release what holds it.
        auto onError = pending->onError;
        onError();
    }
}

core::Ref<URLLoader> newLoader() {
    auto loader = core::make<URLLoader>();
    loader->timeoutMs = std::max(1, HighScoresHandler::requestTimeoutMs);
    loader->connectTimeoutMs = std::min(loader->connectTimeoutMs, loader->timeoutMs);
    return loader;
}

// The value at a key of a JSON object; raises when it is missing or null.
core::Value member(const core::Value& object, const char* key) {
    auto record = object.as<core::Record>();
    if (!record) throw core::Error(std::string("no object holds \"") + key + "\"");
    core::Value v = record->get(key);
    if (v.isNull()) throw core::Error(std::string("\"") + key + "\" is missing");
    return v;
}

// A decimal integer at the start of the text (after white space, with one
// sign); 0 when no digit comes first. A number outside the 32-bit range is
// refused rather than wrapped into another player's score.
int32_t leadingInteger(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' ||
                               text[i] == '\f' || text[i] == '\v'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    const int64_t limit = negative ? int64_t(1) << 31 : (int64_t(1) << 31) - 1;
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > limit) throw core::Error("a score is outside the 32-bit range");
    }
    return static_cast<int32_t>(negative ? -value : value);
}

// A score given as a number with a fraction: cut toward zero, refused when
// that is not a 32-bit integer.
int32_t wholeScore(double score) {
    const double whole = std::trunc(score);
    if (!(whole >= -2147483648.0 && whole <= 2147483647.0)) throw core::Error("a score is outside the 32-bit range");
    return static_cast<int32_t>(whole);
}

// The trace must never show a key, even when a server echoes the request
// (with its key) into a broken answer that the reader's error quotes.
std::string withoutKeys(std::string text) {
    const LeaderboardService* board = service();
    if (!board) return text;
    for (const std::string& key : {board->privateKey, board->publicKey}) {
        for (const std::string& form : {key, LeaderboardService::encodePathSegment(key)}) {
            if (form.empty()) continue;
            for (size_t at = text.find(form); at != std::string::npos; at = text.find(form, at + 5))
                text.replace(at, form.size(), "<key>");
        }
    }
    return text;
}

void handleAnswer(const std::shared_ptr<Pending>& pending, const std::string& answer) {
    if (pending->ended) return;
    HighScoresHandler::top5Online = core::make<core::Array>();
    try {
        const core::Value json = platform::format::JsonReader::parse(answer);
        const core::Value entry = member(member(member(json, "Quorvel"), "leaderboard"), "entry");
        if (auto entries = entry.as<core::Array>()) {
            const int32_t kept = std::min(entries->length(), HighScoresHandler::kMaxOnlineEntries);
            for (int32_t i = 0; i < kept; ++i)
                HighScoresHandler::top5Online->push(HighScoresHandler::entryToRecord(entries->get(i)));
            if (entries->length() > kept)
                core::trace("Online leaderboard: the answer holds " + std::to_string(entries->length()) +
                            " entries; the first " + std::to_string(kept) + " are kept");
        } else {
            HighScoresHandler::top5Online->push(HighScoresHandler::entryToRecord(entry));
        }
    } catch (const std::exception& e) {
        core::trace("ERROR: Could not get or parse high scores: " + withoutKeys(e.what()));
        fail(pending);
        return;
    }
    pending->ended = true;
    // Outside the guard above: a fault of the caller's own handler is its
    // own, not a second end of this request.
    if (pending->onDone) {
        auto onDone = pending->onDone;
        onDone(HighScoresHandler::top5Online);
    }
}

}  // namespace

bool HighScoresHandler::onlineBoardAvailable() { return service() != nullptr; }

void HighScoresHandler::useServiceForTests(std::optional<LeaderboardService> s) {
    ServiceState& state = serviceState();
    state.service = std::move(s);
    state.read = state.service.has_value();
}

core::Ref<HighScoreObject> HighScoresHandler::entryToRecord(const core::Value& entry) {
    if (!entry.as<core::Record>()) throw core::Error("an entry is not an object");
    auto record = entry.as<core::Record>();
    const core::Value name = record->get("name");
    const core::Value score = record->get("score");
    int32_t points = 0;
    if (score.isInt())
        points = score.asInt();
    else if (score.isFloat())
        points = wholeScore(score.asFloat());
    else if (score.isString())
        points = leadingInteger(*score.stringPtr());
    return core::make<HighScoreObject>(name.isNull() ? std::nullopt : std::optional(name.toString()), points);
}

void HighScoresHandler::pushScoreOnline(const std::string& name, int32_t score, DoneCallback onDone,
                                        ErrorCallback onError) {
    auto pending = std::make_shared<Pending>(Pending{std::move(onDone), std::move(onError)});
    const LeaderboardService* board = service();
    if (!board) {
        fail(pending);
        return;
    }
    auto loader = newLoader();
    loader->addEventListener(Event::COMPLETE, [pending](Event&) {
        if (pending->ended) return;
        pending->ended = true;
        // Whatever the add answered, the board is fetched next; that request
        // ends the caller's wait.
        getTop5Online(pending->onDone, pending->onError);
    });
    loader->addEventListener(IOErrorEvent::IO_ERROR, [pending](Event& event) {
        core::trace("ERROR: Could not send the high score: " + withoutKeys(static_cast<IOErrorEvent&>(event).text));
        fail(pending);
    });
    loader->load(core::make<URLRequest>(board->addAddress(name, score)));
}

void HighScoresHandler::getTop5Online(DoneCallback onDone, ErrorCallback onError) {
    auto pending = std::make_shared<Pending>(Pending{std::move(onDone), std::move(onError)});
    try {
        const LeaderboardService* board = service();
        if (!board) {
            fail(pending);
            return;
        }
        const int32_t r = Globals::randomInt(0, 10000);
        auto loader = newLoader();
        loader->addEventListener(Event::COMPLETE, [pending](Event& event) {
            handleAnswer(pending, static_cast<URLLoader*>(event.target)->get_data());
        });
        loader->addEventListener(IOErrorEvent::IO_ERROR, [pending](Event& event) {
            core::trace("ERROR: Could not get high scores: " + withoutKeys(static_cast<IOErrorEvent&>(event).text));
            fail(pending);
        });
        loader->load(core::make<URLRequest>(board->listAddress(scoreOnlineAmount, r)));
    } catch (const std::exception& e) {
        core::trace("ERROR: Could not get high scores: " + withoutKeys(e.what()));
        fail(pending);
    }
}

}  // namespace utilities

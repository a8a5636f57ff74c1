/*
 * Turns one recorded frame into a line of text and back. save writes both the "k" and the "m"
 * marker even when there are no keys or mouse, so load can split at "k", then at "m", and hand
 * each non-empty piece to loadKeys or loadMouse.
 */
#include "orb/system/replay/FrameRecord.h"

#include <cmath>

#include "core/Number.h"
#include "orb/util/OrbIntText.h"

namespace orb::system::replay {

namespace {

// The text before the first `separator`, and the text after it up to the
// next one (none when there is no separator).
struct ReplayLineParts {
    // Both parts are views into the caller's text and are valid only as long as it is.
    std::string_view first;
    std::optional<std::string_view> second;
};

// "120k37:2,38:1m" split at "k" gives "120" and "37:2,38:1m"; splitting the latter at "m" gives
// "37:2,38:1" and an empty text. Anything after a second separator is dropped.
ReplayLineParts splitReplayLine(std::string_view text, char separator) {
    const size_t at = text.find(separator);
    if (at == std::string_view::npos) return {text, std::nullopt};
    std::string_view rest = text.substr(at + 1);
    return {text.substr(0, at), rest.substr(0, rest.find(separator))};
}

}  // namespace

FrameRecord* FrameRecord::create(double frame, std::optional<Keys> keys, core::Ref<MouseRecord> mouse) {
    // Flooring first matters below zero: -0.5 becomes -1.
    this->frame = core::floatToInt(std::floor(frame));
    this->keys = std::move(keys);
    this->mouse = std::move(mouse);
    return this;
}

void FrameRecord::destroy() {
    keys.reset();
    mouse = nullptr;
}

std::string FrameRecord::save() const {
    std::string line = core::formatInt(frame);
    line += 'k';
    if (keys) {
        bool first = true;
        for (const auto& pair : *keys) {
            // A null pair is skipped before `first` is cleared, so it leaves no stray comma
            // behind.
            if (!pair) continue;
            if (!first) line += ',';
            first = false;
            line += core::formatInt(pair->code);
            line += ':';
            line += core::formatInt(pair->value);
        }
    }
    line += 'm';
    if (mouse) {
        line += core::formatFloat(mouse->x);
        line += ',';
        line += core::formatFloat(mouse->y);
        line += ',';
        line += core::formatInt(mouse->button);
        line += ',';
        line += core::formatInt(mouse->wheel);
    }
    return line;
}

// Meant for a fresh record: loadKeys appends to keys already there, and a line without keys or
// mouse leaves the present ones in place.
FrameRecord* FrameRecord::load(std::string_view line) {
    const ReplayLineParts byK = splitReplayLine(line, 'k');
    frame = util::OrbIntText::parseOrZero(byK.first);
    if (!byK.second) return this;
    const ReplayLineParts byM = splitReplayLine(*byK.second, 'm');
    if (!byM.first.empty()) loadKeys(byM.first);
    if (byM.second && !byM.second->empty()) loadMouse(*byM.second);
    return this;
}

void FrameRecord::loadKeys(std::string_view text) {
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        const std::string_view item = text.substr(start, comma == std::string_view::npos ? comma : comma - start);
        // Exactly one ":" makes a pair.
        const size_t colon = item.find(':');
        // "37" and "37:2:1" are both passed over, and reading goes on with the next item.
        if (colon != std::string_view::npos && item.find(':', colon + 1) == std::string_view::npos) {
            if (!keys) keys.emplace();
            // Once the list is full the scan still runs to the end of the text but adds nothing.
            if (keys->size() < MAX_KEYS)
                keys->push_back(core::make<CodeValuePair>(util::OrbIntText::parseOrZero(item.substr(0, colon)),
                                                          util::OrbIntText::parseOrZero(item.substr(colon + 1))));
        }
        if (comma == std::string_view::npos) return;
        start = comma + 1;
    }
}

void FrameRecord::loadMouse(std::string_view text) {
    int32_t fields[4] = {0, 0, 0, 0};
    size_t start = 0;
    for (int n = 0; n < 4; ++n) {
        const size_t comma = text.find(',', start);
        // Fewer than four fields: no mouse.
        if (comma == std::string_view::npos && n < 3) return;
        // The fourth field also stops at a comma, so further fields are ignored.
        fields[n] =
            util::OrbIntText::parseOrZero(text.substr(start, comma == std::string_view::npos ? comma : comma - start));
        start = comma == std::string_view::npos ? text.size() : comma + 1;
    }
    mouse = core::make<MouseRecord>(fields[0], fields[1], fields[2], fields[3]);
}

CORE_DEFINE_CLASS(FrameRecord, "orb.system.replay.FrameRecord", core::Object,
                  [](core::ClassInfo& c) { c.field("frame", &FrameRecord::frame); })

}  // namespace orb::system::replay

/*
 * Records the keyboard frame by frame and plays it back in step. `frame` advances with each
 * recorded or played frame, while _marker points at the next record to play, so frames without a
 * record cost nothing and appear only as gaps between frame numbers. A recording starts with
 * create and takes one recordFrame per frame; playback starts from load or rewind and takes one
 * playNextFrame per frame. The saved text is the seed on the first line, then one line per record.
 */
#include "orb/system/replay/OrbReplay.h"

#include <string>
#include <string_view>

#include "core/Number.h"
#include "core/Trace.h"
#include "orb/OrbG.h"
#include "orb/input/keyboard/OrbKeyboard.h"
#include "orb/system/frontEnds/InputFrontEnd.h"
#include "orb/util/OrbIntText.h"

namespace orb::system::replay {

void OrbReplay::init() {
    _capacity = 100;
    // frameCount is the index addRecord writes to, so it has to return to zero together with the
    // new list.
    _frames.emplace();
    _frames->reserve(static_cast<size_t>(_capacity));
    frameCount = 0;
}

void OrbReplay::rewind() {
    _marker = 0;
    frame = 0;
    finished = false;
}

void OrbReplay::create(int32_t seed) {
    destroy();
    init();
    this->seed = seed;
    rewind();
}

void OrbReplay::destroy() {
    // frameCount keeps its value after destroy, so the other methods test _frames as well before
    // they index it.
    if (!_frames) return;
    for (int32_t i = frameCount - 1; i >= 0; --i)
        if (static_cast<size_t>(i) < _frames->size() && (*_frames)[static_cast<size_t>(i)])
            (*_frames)[static_cast<size_t>(i)]->destroy();
    _frames.reset();
}

void OrbReplay::addRecord(core::Ref<FrameRecord> record) {
    if (!_frames) init();
    // frameCount, not the vector's size, marks the end of the recording: a slot beyond it is
    // reused before the vector grows.
    if (static_cast<size_t>(frameCount) < _frames->size()) {
        (*_frames)[static_cast<size_t>(frameCount)] = std::move(record);
    } else {
        _frames->push_back(std::move(record));
    }
    ++frameCount;
    // Doubles at the limit, from 100 to 200 on the hundredth record. Only this number changes
    // here; the vector grows by itself.
    if (frameCount >= _capacity) _capacity = core::wrapMul(_capacity, 2);
}

void OrbReplay::recordFrame() {
    std::optional<FrameRecord::Keys> keys;
    if (OrbG::keys) keys = OrbG::keys->record();
    // The frame is counted even when no keys come back, so the next record carries its true frame
    // number.
    const int32_t recorded = frame++;
    if (!keys) return;
    auto record = core::make<FrameRecord>();
    record->create(recorded, std::move(keys));
    addRecord(std::move(record));
}

void OrbReplay::playNextFrame() {
    // Comes before the end test, so the inputs are reset on the call that finishes playback too.
    OrbG::inputs->reset();
    if (_marker >= frameCount || !_frames || static_cast<size_t>(_marker) >= _frames->size()) {
        // Set one call after the last record was used. With a single record at frame 2, the first
        // two calls wait, the third plays it and the fourth finishes.
        finished = true;
        return;
    }
    const int32_t current = frame;
    frame = core::wrapAdd(frame, 1);
    // A record behind the current frame can never come: it is passed over,
    // so that playback still reaches the end.
    while (static_cast<size_t>(_marker) < _frames->size() && _marker < frameCount) {
        const FrameRecord* waiting = (*_frames)[static_cast<size_t>(_marker)].get();
        // A null slot is passed over like a late record.
        if (waiting && waiting->frame >= current) break;
        ++_marker;
    }
    if (_marker >= frameCount || static_cast<size_t>(_marker) >= _frames->size()) return;
    const core::Ref<FrameRecord> record = (*_frames)[static_cast<size_t>(_marker)];
    // The record lies ahead: _marker stays on it, and later calls compare it again as `frame`
    // catches up.
    if (record->frame != current) return;
    ++_marker;
    if (record->keys && OrbG::keys) OrbG::keys->playback(*record->keys);
}

// A recording without records gives no text at all, not even the seed.
std::optional<std::string> OrbReplay::save() const {
    if (frameCount <= 0 || !_frames) return std::nullopt;
    std::string text = core::formatInt(seed);
    text += '\n';
    for (int32_t i = 0; i < frameCount && static_cast<size_t>(i) < _frames->size(); ++i) {
        if (const auto& record = (*_frames)[static_cast<size_t>(i)]) text += record->save();
        // A null slot still ends its line; load skips the empty line this leaves.
        text += '\n';
    }
    return text;
}

namespace {

// Why a record at `frame`, after a record at `after` (-1 for none), asks for
// a wait that no recording may; empty when it may come.
std::string farFrameProblem(int32_t frame, int32_t after) {
    if (frame > OrbReplay::MAX_FRAME_NUMBER)
        return "past frame " + core::formatInt(OrbReplay::MAX_FRAME_NUMBER) + ", the last a recording may have";
    // A first record is measured from frame 0. The caller has already turned away frames not after
    // `after`, so the difference below is never negative.
    const int32_t from = after < 0 ? 0 : after;
    if (frame - from > OrbReplay::MAX_FRAME_GAP)
        return "more than " + core::formatInt(OrbReplay::MAX_FRAME_GAP) + " frames after " +
               (after < 0 ? std::string("the start") : "the input before it (frame " + core::formatInt(after) + ")");
    return {};
}

}  // namespace

void OrbReplay::load(const std::string& fileContents) {
    init();
    const std::string_view text(fileContents);
    size_t lineEnd = text.find('\n');
    // Without a line break the whole text is read as the seed, the loop does not run and the
    // recording is empty.
    seed = util::OrbIntText::parseOrZero(text.substr(0, lineEnd));
    // Playback takes one record per frame in frame order: a record whose
    // frame is negative or not after the one before it could never be
    // reached, so it is left out (counted for one trace line).
    int64_t lineNumber = 1, outOfOrder = 0, firstOutOfOrderLine = 0;
    while (lineEnd != std::string_view::npos) {
        const size_t start = lineEnd + 1;
        lineEnd = text.find('\n', start);
        const std::string_view line =
            text.substr(start, lineEnd == std::string_view::npos ? std::string_view::npos : lineEnd - start);
        ++lineNumber;
        // Passes over the empty piece after the final line break, and records such as "5km" that
        // hold no input.
        if (line.size() <= 3) continue;
        if (frameCount >= MAX_FRAMES) {
            core::trace("OrbReplay: the recording holds more than " + core::formatInt(MAX_FRAMES) +
                        " frames; the rest is left out");
            break;
        }
        auto record = core::make<FrameRecord>();
        record->load(line);
        // Compared with the last record kept, not the last line read: of frames 5, 3 and 7, 3 is
        // left out and 7 is measured against 5. The -1 lets frame 0 come first and turns negative
        // frames away.
        const int32_t after = frameCount > 0 ? (*_frames)[static_cast<size_t>(frameCount - 1)]->frame : -1;
        if (record->frame <= after) {
            if (outOfOrder++ == 0) firstOutOfOrderLine = lineNumber;
            continue;
        }
        if (const std::string why = farFrameProblem(record->frame, after); !why.empty()) {
            core::trace("OrbReplay: line " + std::to_string(lineNumber) + " asks for frame " +
                        core::formatInt(record->frame) + ", " + why + "; the recording ends before it");
            // Ends the loading with the records so far kept, whereas a record out of order only
            // drops itself.
            break;
        }
        addRecord(std::move(record));
    }
    if (outOfOrder > 0)
        core::trace("OrbReplay: left out " + std::to_string(outOfOrder) +
                    " records whose frame is negative or not after the record before (the first on line " +
                    std::to_string(firstOutOfOrderLine) + "); they could never be played");
    rewind();
}

CORE_DEFINE_CLASS(OrbReplay, "orb.system.replay.OrbReplay", core::Object, [](core::ClassInfo& c) {
    c.field("seed", &OrbReplay::seed);
    c.field("frame", &OrbReplay::frame);
    c.field("frameCount", &OrbReplay::frameCount);
    c.field("finished", &OrbReplay::finished);
})

}  // namespace orb::system::replay

#pragma once
// A recording of the keyboard, frame by frame, and the cursor that plays it
// back. Recording: create(seed), then recordFrame once per frame (frames in
// which no key is down leave no record but still count). Playback: load(text)
// or rewind, then playNextFrame once per frame until finished.
//
// Text: the seed on the first line, then one line per record (FrameRecord),
// each ended by "\n". Reading is lenient: numbers that do not read are 0,
// lines of three characters or fewer are skipped, and at most MAX_FRAMES
// records are kept from a text. Records must come in rising frame order from
// 0 up: one whose frame is negative or not after the record before it could
// never be played, and is left out with a trace line. Playback waits one
// frame per frame number, so a text may not ask for long waits: a record
// more than MAX_FRAME_GAP frames after the one before it (the first: after
// frame 0), or past MAX_FRAME_NUMBER, ends the recording there, with a trace
// line, the records before it kept. Playback passes over a record behind the
// current frame (one put there in memory), so it always ends once the frames
// pass the last record's.
//
// The mouse is recorded only where the engine has a mouse to read; it has
// none yet, so recordings hold keys alone, while mouse fields of a text are
// kept as data.
//
// Owns its frame records.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/ClassInfo.h"
#include "orb/system/replay/FrameRecord.h"

namespace orb::system::replay {

class OrbReplay : public core::Object {
    CORE_CLASS(OrbReplay)
public:
    // The most records a text may hold: about an hour and a quarter of
    // frames at 60 a second with a key down in every one. Recording text is
    // outside data; beyond this the rest of it is dropped with a trace line.
    static constexpr int32_t MAX_FRAMES = 1 << 18;
    // The last frame a record read from a text may name, so that playing any
    // text back ends within four hours at 60 frames a second (over three
    // times what MAX_FRAMES records fill with a key down in every frame).
    static constexpr int32_t MAX_FRAME_NUMBER = 4 * 60 * 60 * 60;
    // The most frames a record read from a text may come after the record
    // before it (the first, after frame 0): ten minutes at 60 frames a
    // second without a key down. A longer wait is far likelier a damaged
    // frame number (one digit too many makes a wait ten times longer) than
    // play, and playback would stand still for all of it.
    static constexpr int32_t MAX_FRAME_GAP = 10 * 60 * 60;

    OrbReplay() = default;

    int32_t seed = 0;
    int32_t frame = 0;
    int32_t frameCount = 0;
    bool finished = false;
    std::optional<std::vector<core::Ref<FrameRecord>>> _frames;
    int32_t _capacity = 0;
    int32_t _marker = 0;

    virtual void destroy();
    // Starts a new recording.
    virtual void create(int32_t seed);
    virtual void load(const std::string& fileContents);
    // None when nothing was recorded.
    virtual std::optional<std::string> save() const;
    virtual void recordFrame();
    virtual void playNextFrame();
    virtual void rewind();
    virtual void init();

private:
    void addRecord(core::Ref<FrameRecord> record);
};

}  // namespace orb::system::replay

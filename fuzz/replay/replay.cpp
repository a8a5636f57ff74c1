// A recording read from any text: at most the frames a recording may hold,
// no wait longer than a recording may ask for (no frame past the last one
// may have, none too long after the record before), every record written
// back reads as the same line, the records come in rising frame order, and
// playing it back plays every one and then ends.

#include <cstddef>
#include <cstdint>
#include <string>

#include "../FuzzSupport.h"
#include "orb/OrbG.h"
#include "orb/input/keyboard/OrbKeyboard.h"
#include "orb/system/replay/FrameRecord.h"
#include "orb/system/replay/OrbReplay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::quietTrace();
    if (!orb::OrbG::keys) orb::OrbG::keys = core::make<orb::input::keyboard::OrbKeyboard>();
    using orb::system::replay::FrameRecord;
    using orb::system::replay::OrbReplay;

    OrbReplay replay;
    replay.load(std::string(reinterpret_cast<const char*>(data), size));
    if (replay.frameCount > OrbReplay::MAX_FRAMES) fuzzsupport::broken("more frames than a recording may hold");
    for (int32_t i = 0, after = 0; i < replay.frameCount; ++i) {
        const int32_t frame = replay._frames->at(static_cast<size_t>(i))->frame;
        if (frame > OrbReplay::MAX_FRAME_NUMBER) fuzzsupport::broken("a frame past the last a recording may have");
        if (int64_t{frame} - after > OrbReplay::MAX_FRAME_GAP) fuzzsupport::broken("a wait longer than may be");
        after = frame;
        const std::string line = replay._frames->at(static_cast<size_t>(i))->save();
        FrameRecord again;
        again.load(line);
        if (again.save() != line) fuzzsupport::broken("a record reads back differently");
        if (again.keys && again.keys->size() > FrameRecord::MAX_KEYS) fuzzsupport::broken("too many keys");
    }
    // Playback plays the records in rising frame order, one at most per
    // frame, and ends once the frames pass the last record's. Frames before
    // a record only count, so a long wait is skipped to the frame just
    // before the record; every record is still played by playNextFrame in
    // its own frame. Two calls per record and one to end are then enough.
    const int64_t allowed = 2 * int64_t{replay.frameCount} + 1;
    int64_t calls = 0;
    int32_t lastPlayed = -1;
    while (!replay.finished) {
        if (++calls > allowed) fuzzsupport::broken("playback does not end");
        if (replay._marker < replay.frameCount) {
            const int32_t next = replay._frames->at(static_cast<size_t>(replay._marker))->frame;
            if (next <= lastPlayed) fuzzsupport::broken("records out of frame order");
            if (next < replay.frame) fuzzsupport::broken("a record behind the playback");
            if (next > 0 && next - 1 > replay.frame) replay.frame = next - 1;
        }
        const int32_t marker = replay._marker;
        replay.playNextFrame();
        if (replay._marker == marker + 1)
            lastPlayed = replay._frames->at(static_cast<size_t>(marker))->frame;
        else if (replay._marker != marker && !replay.finished)
            fuzzsupport::broken("playback passed over a record it loaded");
    }
    if (replay._marker < replay.frameCount) fuzzsupport::broken("playback ended before the last record");
    replay.save();
    replay.destroy();
    return 0;
}

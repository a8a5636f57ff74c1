// A recording read from any text: at most the frames a recording may hold,
// every record written back reads as the same line, and playing it all
// back ends.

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
    for (int32_t i = 0; i < replay.frameCount; ++i) {
        const std::string line = replay._frames->at(static_cast<size_t>(i))->save();
        FrameRecord again;
        again.load(line);
        if (again.save() != line) fuzzsupport::broken("a record reads back differently");
        if (again.keys && again.keys->size() > FrameRecord::MAX_KEYS) fuzzsupport::broken("too many keys");
    }
    // Playback moves one record at most per frame and ends once the frames
    // pass the last record's.
    for (int32_t step = 0; step < 64 && !replay.finished; ++step) replay.playNextFrame();
    replay.save();
    replay.destroy();
    return 0;
}

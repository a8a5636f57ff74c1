#pragma once
// What one frame of a recording holds: its number, the keys that were not
// released (code and state) and, when there was one, the mouse. Its text is
// one line: the frame, "k", the keys as "code:value" joined by ",", "m", and
// the mouse as "x,y,button,wheel" ("120k37:2,38:1m").
//
// A recording (OrbReplay) owns its frame records; a record owns its key
// pairs and mouse.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ClassInfo.h"
#include "orb/system/replay/CodeValuePair.h"
#include "orb/system/replay/MouseRecord.h"

namespace orb::system::replay {

class FrameRecord : public core::Object {
    CORE_CLASS(FrameRecord)
public:
    using Keys = std::vector<core::Ref<CodeValuePair>>;

    // A line names at most this many keys (the keyboard has 256 codes);
    // further ones in a line read from outside are dropped.
    static constexpr size_t MAX_KEYS = 256;

    FrameRecord() = default;

    int32_t frame = 0;
    std::optional<Keys> keys;
    core::Ref<MouseRecord> mouse;

    // The frame number is rounded down.
    virtual FrameRecord* create(double frame, std::optional<Keys> keys = std::nullopt,
                                core::Ref<MouseRecord> mouse = nullptr);
    virtual void destroy();
    virtual std::string save() const;
    // Reads a line as save writes it; what does not read stays 0 or empty.
    virtual FrameRecord* load(std::string_view line);

private:
    void loadKeys(std::string_view text);
    void loadMouse(std::string_view text);
};

}  // namespace orb::system::replay

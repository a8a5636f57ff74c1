#pragma once
// Stands in for the engine's sound front end while it lives and records what
// the game asks it to play (path and volume, in order) instead of playing it.
//
// Header-only: it needs the engine, which only the engine's, the game's and
// the shell's test programs link.

#include <string>
#include <vector>

#include "orb/OrbG.h"
#include "orb/system/OrbSound.h"
#include "orb/system/frontEnds/SoundFrontEnd.h"
#include "platform/media/Sound.h"

namespace testsupport {

class RecordingSounds {
public:
    struct Played {
        std::string path;
        double volume;
        bool looped;
        bool autoDestroy;
        bool operator==(const Played&) const = default;
    };

    RecordingSounds() : _previous(orb::OrbG::sound) {
        auto recorder = core::make<Recorder>();
        recorder->owner = this;
        orb::OrbG::sound = recorder;
    }
    ~RecordingSounds() { orb::OrbG::sound = _previous; }
    RecordingSounds(const RecordingSounds&) = delete;
    RecordingSounds& operator=(const RecordingSounds&) = delete;

    std::vector<std::string> paths() const {
        std::vector<std::string> out;
        for (const auto& p : played) out.push_back(p.path);
        return out;
    }

    std::vector<Played> played;
    // Off: nothing is kept, so a benchmark's sounds cost no memory.
    bool keep = true;

private:
    class Recorder : public orb::system::frontEnds::SoundFrontEnd {
    public:
        orb::system::OrbSound* play(const std::string& embeddedSound, double volume, bool looped, bool autoDestroy,
                                    Callback) override {
            if (owner->keep) owner->played.push_back({embeddedSound, volume, looped, autoDestroy});
            return nullptr;
        }
        // Plays nothing, so loads nothing: a match's set-up asks for all
        // its sounds ahead, which would decode them for every test match.
        core::Ref<platform::media::Sound> cache(const std::string&) override { return nullptr; }
        RecordingSounds* owner = nullptr;
    };

    core::Ref<orb::system::frontEnds::SoundFrontEnd> _previous;
};

}  // namespace testsupport

#pragma once
// Writes the files an asset tool makes under one output folder (the
// repository root, or a scratch folder when a test regenerates the assets to
// compare them). Each file is written atomically; folders are made as needed.
// A failure is reported on stderr and counted, and the tool goes on with the
// other files so that one run shows every problem.

#include <cstdint>
#include <string>
#include <vector>

#include "common/Canvas.h"
#include "common/OggVorbisWriter.h"

namespace tools {

class AssetWriter {
public:
    explicit AssetWriter(std::string root);

    // `path` is relative to the root, e.g. "assets/laser.png".
    void png(const std::string& path, const Canvas& picture);
    // A sound to write: its samples, one array per channel (-1 to 1), and
    // whether it is played as a loop (its end runs on into its start).
    struct Sound {
        std::string path;
        std::vector<std::vector<float>> channels;
        float quality = 0.1f;
        bool loop = false;
    };

    // Mono samples, -1 to 1. The stream's serial number comes from the path,
    // so every file has its own and reruns give the same bytes. Every sound
    // is mastered (SoundLevels): its offset and rumble filtered out, brought
    // to the target loudness and kept under the true-peak ceiling once
    // encoded.
    void ogg(const std::string& path, const std::vector<float>& mono, float quality = 0.1f);
    void oggStereo(const std::string& path, const std::vector<float>& left, const std::vector<float>& right,
                   float quality = 0.1f);
    // Sounds that play one after another, mastered with one gain so that
    // they keep their balance and meet without a jump.
    void soundGroup(std::vector<Sound> group);
    void text(const std::string& path, const std::string& content);
    void bytes(const std::string& path, const std::vector<uint8_t>& content);

    const std::vector<std::string>& written() const noexcept { return _written; }
    int32_t failures() const noexcept { return _failures; }
    const std::string& root() const noexcept { return _root; }

    // A stable 31-bit number for a text (the stream serial of a sound file).
    static int32_t serialFor(const std::string& text);

private:
    std::string _root;
    std::vector<std::string> _written;
    int32_t _failures = 0;
};

}  // namespace tools

/*
 * Turns pictures, sounds and texts into file contents and sends them all through bytes(), the one
 * place that touches the disk and records success or failure. Sounds take a longer way: the
 * single-sound calls wrap their samples in a group of one, and soundGroup filters, masters and
 * encodes the group before writing it.
 */
#include "AssetWriter.h"

#include <cstdio>
#include <filesystem>

#include "common/SoundLevels.h"
#include "common/Synth.h"
#include "platform/display/PngCodec.h"
#include "platform/system/FileSystem.h"

namespace tools {

AssetWriter::AssetWriter(std::string root) : _root(std::move(root)) {}

// The path must be relative, since joining an absolute one would discard the root. The first
// problem found skips the later steps, and empty content counts as a failure, so an encoder that
// returns nothing is noticed. Only files that were really written enter _written.
void AssetWriter::bytes(const std::string& path, const std::vector<uint8_t>& content) {
    const std::filesystem::path full = std::filesystem::path(_root) / path;
    std::error_code error;
    std::filesystem::create_directories(full.parent_path(), error);
    std::string problem = error ? "cannot make the folder: " + error.message() : std::string();
    if (problem.empty() && content.empty()) problem = "nothing to write";
    if (problem.empty()) problem = platform::system::FileSystem::writeAtomically(full.string(), content);
    if (!problem.empty()) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), problem.c_str());
        ++_failures;
        return;
    }
    _written.push_back(path);
}

void AssetWriter::png(const std::string& path, const Canvas& picture) {
    bytes(path, platform::display::PngCodec::encode(picture.bitmap()));
}

void AssetWriter::ogg(const std::string& path, const std::vector<float>& mono, float quality) {
    soundGroup({{path, {mono}, quality}});
}

void AssetWriter::oggStereo(const std::string& path, const std::vector<float>& left, const std::vector<float>& right,
                            float quality) {
    soundGroup({{path, {left, right}, quality}});
}

// The group is taken by value because its samples are filtered in place and then moved out.
void AssetWriter::soundGroup(std::vector<Sound> group) {
    std::vector<levels::Piece> pieces;
    for (Sound& sound : group) {
        levels::highPass(sound.channels, synth::kRate, sound.loop);
        pieces.push_back({std::move(sound.channels),
                          {.rate = synth::kRate, .quality = sound.quality, .serial = serialFor(sound.path)}});
    }
    const levels::Mastered mastered = levels::masterGroup(pieces);
    // Only the channels were moved away, so the paths are still valid here; files[i] belongs to
    // group[i].
    for (size_t i = 0; i < group.size(); ++i) bytes(group[i].path, mastered.files[i]);
}

void AssetWriter::text(const std::string& path, const std::string& content) {
    bytes(path, std::vector<uint8_t>(content.begin(), content.end()));
}

// The unsigned product wraps at 32 bits, as the hash needs, and the mask clears the top bit so
// that the result is never negative.
int32_t AssetWriter::serialFor(const std::string& text) {
    uint32_t hash = 2166136261u;  // FNV-1a
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 16777619u;
    }
    return static_cast<int32_t>(hash & 0x7FFFFFFF);
}

}  // namespace tools

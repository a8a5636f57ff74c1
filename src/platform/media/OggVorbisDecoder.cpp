// Ogg Vorbis decoding from memory. vorbisfile stays inside this file.

// The header's own default callbacks would be unused statics here.
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstring>
#include <string_view>

#include "platform/media/PcmData.h"

namespace platform::media {

namespace {

// Streams longer than this are refused rather than decoded into memory: a
// small damaged or hostile file may claim hours of (well-compressed) silence.
constexpr int64_t kMaxSeconds = 15 * 60;
constexpr int32_t kMaxRate = 192000;

struct OggMemoryReader {
    std::span<const uint8_t> bytes;
    size_t offset = 0;
};

size_t readOggMemory(void* ptr, size_t size, size_t count, void* source) {
    auto* reader = static_cast<OggMemoryReader*>(source);
    if (size == 0) return 0;
    const size_t available = (reader->bytes.size() - reader->offset) / size;
    const size_t n = std::min(count, available);
    if (n > 0) std::memcpy(ptr, reader->bytes.data() + reader->offset, n * size);
    reader->offset += n * size;
    return n;
}

int seekOggMemory(void* source, ogg_int64_t offset, int whence) {
    auto* reader = static_cast<OggMemoryReader*>(source);
    int64_t base = 0;
    if (whence == SEEK_CUR)
        base = static_cast<int64_t>(reader->offset);
    else if (whence == SEEK_END)
        base = static_cast<int64_t>(reader->bytes.size());
    else if (whence != SEEK_SET)
        return -1;
    const int64_t target = base + offset;
    if (target < 0 || target > static_cast<int64_t>(reader->bytes.size())) return -1;
    reader->offset = static_cast<size_t>(target);
    return 0;
}

long tellOggMemory(void* source) { return static_cast<long>(static_cast<OggMemoryReader*>(source)->offset); }

// Walks the Ogg pages: a stream cut short ends in a partial page or in a
// last page without the end-of-stream flag. vorbisfile alone would quietly
// play what is there, so truncation is caught here.
bool oggPagesComplete(std::span<const uint8_t> bytes) {
    constexpr size_t kHeader = 27;
    constexpr uint8_t kEndOfStream = 0x04;
    size_t offset = 0;
    uint8_t lastFlags = 0;
    while (offset < bytes.size()) {
        if (bytes.size() - offset < kHeader || std::memcmp(bytes.data() + offset, "OggS", 4) != 0) return false;
        const uint8_t flags = bytes[offset + 5];
        const size_t segments = bytes[offset + 26];
        if (bytes.size() - offset - kHeader < segments) return false;
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i) body += bytes[offset + kHeader + i];
        const size_t pageSize = kHeader + segments + body;
        if (bytes.size() - offset < pageSize) return false;
        lastFlags = flags;
        offset += pageSize;
    }
    return (lastFlags & kEndOfStream) != 0;
}

// The value of the first "NAME=value" comment; names match in any case.
// Read from the comment list itself: the lookup of the codec library would
// tie the program to that library too.
std::optional<std::string> commentValue(const vorbis_comment& comments, std::string_view name) {
    for (int i = 0; i < comments.comments; ++i) {
        const char* text = comments.user_comments[i];
        const int length = comments.comment_lengths[i];
        if (!text || length <= static_cast<int>(name.size()) || text[name.size()] != '=') continue;
        bool same = true;
        for (size_t k = 0; k < name.size() && same; ++k)
            same = std::toupper(static_cast<unsigned char>(text[k])) == name[k];
        if (same) return std::string(text + name.size() + 1, static_cast<size_t>(length) - name.size() - 1);
    }
    return std::nullopt;
}

std::string formatText(int channels, long rate) {
    return std::to_string(channels) + (channels == 1 ? " channel at " : " channels at ") + std::to_string(rate) + " Hz";
}

}  // namespace

std::shared_ptr<const PcmData> decodeOggVorbis(std::span<const uint8_t> bytes, std::string& error, SoundTags* tags) {
    error.clear();
    OggMemoryReader reader{bytes};
    const ov_callbacks callbacks{readOggMemory, seekOggMemory, nullptr, tellOggMemory};
    OggVorbis_File file;
    // A failed open releases what it took itself.
    if (ov_open_callbacks(&reader, &file, nullptr, 0, callbacks) < 0) {
        error = "not an Ogg Vorbis stream";
        return nullptr;
    }
    auto pcm = std::make_shared<PcmData>();
    // A chained file is its links one after the other, played as one sound:
    // every link must have the first one's format.
    const vorbis_info* info = ov_info(&file, 0);
    const int sourceChannels = info ? info->channels : 0;
    pcm->rate = info ? static_cast<int32_t>(info->rate) : 0;
    pcm->channels = std::min(sourceChannels, 2);
    if (sourceChannels < 1 || pcm->rate < 1 || pcm->rate > kMaxRate) {
        error = "unsupported format (" + std::to_string(sourceChannels) + " channels at " + std::to_string(pcm->rate) +
                " Hz)";
        ov_clear(&file);
        return nullptr;
    }
    const long links = ov_streams(&file);
    for (int link = 1; link < links; ++link) {
        const vorbis_info* linkInfo = ov_info(&file, link);
        if (!linkInfo || linkInfo->channels != sourceChannels || linkInfo->rate != pcm->rate) {
            error = "links of different formats (link 1: " + formatText(sourceChannels, pcm->rate) + ", link " +
                    std::to_string(link + 1) + ": " +
                    (linkInfo ? formatText(linkInfo->channels, linkInfo->rate) : std::string("none")) + ")";
            ov_clear(&file);
            return nullptr;
        }
    }
    if (!oggPagesComplete(bytes)) {
        error = "truncated stream";
        ov_clear(&file);
        return nullptr;
    }
    // Opening a chained file leaves the decoder past the first link's start.
    if (ov_pcm_seek(&file, 0) != 0) {
        error = "damaged audio data";
        ov_clear(&file);
        return nullptr;
    }
    // The front right speaker of multichannel Vorbis streams: second of four,
    // otherwise third (left, centre, right, ...).
    const int rightIndex = sourceChannels == 2 || sourceChannels == 4 ? 1 : 2;
    const size_t maxFrames = static_cast<size_t>(kMaxSeconds * pcm->rate);
    constexpr int kBigEndian = std::endian::native == std::endian::big ? 1 : 0;

    int16_t buffer[4096];
    const int bufferBytes = static_cast<int>(sizeof buffer);
    for (;;) {
        int link = 0;
        const long got = ov_read(&file, reinterpret_cast<char*>(buffer), bufferBytes, kBigEndian, 2, 1, &link);
        if (got == 0) break;
        if (got < 0) {
            error = "damaged audio data";
            break;
        }
        const size_t frames = static_cast<size_t>(got) / (2 * static_cast<size_t>(sourceChannels));
        if (pcm->frames() + frames > maxFrames) {
            error = "longer than " + std::to_string(kMaxSeconds / 60) + " minutes";
            break;
        }
        for (size_t f = 0; f < frames; ++f) {
            const int16_t* frame = buffer + f * static_cast<size_t>(sourceChannels);
            pcm->samples.push_back(frame[0]);
            if (sourceChannels > 1) pcm->samples.push_back(frame[rightIndex]);
        }
    }
    if (error.empty() && tags) {
        *tags = {};
        if (const vorbis_comment* comments = ov_comment(&file, 0)) {
            tags->title = commentValue(*comments, "TITLE");
            tags->artist = commentValue(*comments, "ARTIST");
        }
    }
    ov_clear(&file);
    if (!error.empty()) return nullptr;
    return pcm;
}

}  // namespace platform::media

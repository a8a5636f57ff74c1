/*
 * Turns planar float samples into the bytes of an Ogg Vorbis file. The constructor sets up the
 * encoder and puts the header pages at the front of _out; write collects samples in pending and
 * hands them on through feed a chunk at a time, and feed calls drain to move finished packets into
 * pages. finish feeds the remainder, marks the end and gives _out away, after which both write and
 * finish throw.
 */
#include "OggVorbisWriter.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <stdexcept>

namespace tools {

// The library's structures refer to one another: the block to the dsp state, the dsp state to the
// info. They must stay at one address while in use, which the heap allocation gives.
struct OggVorbisWriter::State {
    vorbis_info info{};
    vorbis_comment comment{};
    vorbis_dsp_state dsp{};
    vorbis_block block{};
    ogg_stream_state stream{};
    int32_t channels = 1;
    bool ended = false;
    // Samples not yet handed to the encoder, per channel (fewer than a chunk).
    std::vector<std::vector<float>> pending;
    int64_t pendingFrames = 0;
};

namespace {

void appendPage(std::vector<uint8_t>& out, const ogg_page& page) {
    // The page points into memory the stream reuses, so both parts are copied out before the next
    // call on it.
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

// The encoder is handed this many frames at a time (the last piece may be
// shorter).
constexpr int64_t kChunk = 4096;

}  // namespace

OggVorbisWriter::OggVorbisWriter(const OggVorbisFormat& format) : _state(std::make_unique<State>()) {
    State& s = *_state;
    s.channels = format.channels;
    // The count is raised to at least 1 because it is not checked until below, and a negative one
    // would become a huge size.
    s.pending.resize(static_cast<size_t>(std::max(format.channels, 1)));
    vorbis_info_init(&s.info);
    if (format.channels < 1 || format.channels > 8 ||
        vorbis_encode_init_vbr(&s.info, format.channels, format.rate, format.quality) != 0) {
        // A constructor that throws gets no destructor call, so what the info holds is released
        // here.
        vorbis_info_clear(&s.info);
        _state.reset();
        throw std::runtime_error("the Vorbis encoder refused " + std::to_string(format.channels) + " channels at " +
                                 std::to_string(format.rate) + " Hz");
    }
    vorbis_comment_init(&s.comment);
    for (const std::string& c : format.comments) vorbis_comment_add(&s.comment, c.c_str());
    vorbis_analysis_init(&s.dsp, &s.info);
    vorbis_block_init(&s.dsp, &s.block);
    ogg_stream_init(&s.stream, format.serial);

    ogg_packet header, commentHeader, codebooks;
    vorbis_analysis_headerout(&s.dsp, &s.comment, &header, &commentHeader, &codebooks);
    ogg_stream_packetin(&s.stream, &header);
    ogg_stream_packetin(&s.stream, &commentHeader);
    ogg_stream_packetin(&s.stream, &codebooks);
    // The headers stand on pages of their own, before the first audio page.
    ogg_page page;
    while (ogg_stream_flush(&s.stream, &page) != 0) appendPage(_out, page);
}

// Clears in the reverse order of the setup, so that nothing is freed while a later structure still
// refers to it.
OggVorbisWriter::~OggVorbisWriter() {
    if (!_state) return;
    State& s = *_state;
    ogg_stream_clear(&s.stream);
    vorbis_block_clear(&s.block);
    vorbis_dsp_clear(&s.dsp);
    vorbis_comment_clear(&s.comment);
    vorbis_info_clear(&s.info);
}

void OggVorbisWriter::write(const float* const* planar, int64_t frames) {
    if (_finished) throw std::logic_error("OggVorbisWriter: write after finish");
    State& s = *_state;
    // The encoder's block decisions depend on how much it was handed at a
    // time, so the samples are fed in whole chunks, whatever the caller's
    // pieces: the bytes depend on the samples alone.
    for (int64_t done = 0; done < frames;) {
        // With 4000 frames pending and 5000 arriving, this takes 96, then 4096, feeding after
        // each, and leaves 808 pending.
        const int64_t n = std::min(kChunk - s.pendingFrames, frames - done);
        for (int32_t c = 0; c < s.channels; ++c)
            s.pending[static_cast<size_t>(c)].insert(s.pending[static_cast<size_t>(c)].end(), planar[c] + done,
                                                     planar[c] + done + n);
        s.pendingFrames += n;
        done += n;
        if (s.pendingFrames == kChunk) feed();
    }
}

void OggVorbisWriter::feed() {
    State& s = *_state;
    // Handing the encoder a count of zero means the end of the stream, so an empty feed must stop
    // here.
    if (s.pendingFrames == 0) return;
    float** buffer = vorbis_analysis_buffer(&s.dsp, static_cast<int>(s.pendingFrames));
    for (int32_t c = 0; c < s.channels; ++c) {
        std::vector<float>& samples = s.pending[static_cast<size_t>(c)];
        for (int64_t i = 0; i < s.pendingFrames; ++i)
            buffer[c][i] = std::clamp(samples[static_cast<size_t>(i)], -1.0f, 1.0f);
        samples.clear();
    }
    vorbis_analysis_wrote(&s.dsp, static_cast<int>(s.pendingFrames));
    s.pendingFrames = 0;
    drain(false);
}

void OggVorbisWriter::writeMono(const float* samples, int64_t frames) {
    std::vector<const float*> planar(static_cast<size_t>(_state->channels), samples);
    write(planar.data(), frames);
}

std::vector<uint8_t> OggVorbisWriter::finish() {
    if (_finished) throw std::logic_error("OggVorbisWriter: finish called twice");
    _finished = true;
    feed();
    vorbis_analysis_wrote(&_state->dsp, 0);  // end of stream
    drain(true);
    return std::move(_out);
}

void OggVorbisWriter::drain(bool flushAll) {
    State& s = *_state;
    ogg_page page;
    // Each stage may yield nothing yet: a block needs enough samples, a packet comes out of the
    // bitrate stage, and a page is given only once enough packets have gathered.
    while (vorbis_analysis_blockout(&s.dsp, &s.block) == 1) {
        vorbis_analysis(&s.block, nullptr);
        vorbis_bitrate_addblock(&s.block);
        ogg_packet packet;
        while (vorbis_bitrate_flushpacket(&s.dsp, &packet)) {
            ogg_stream_packetin(&s.stream, &packet);
            while (!s.ended && ogg_stream_pageout(&s.stream, &page) != 0) {
                appendPage(_out, page);
                if (ogg_page_eos(&page)) s.ended = true;
            }
        }
    }
    // The last packets may sit below a page's worth: flush them out.
    if (flushAll)
        while (!s.ended && ogg_stream_flush(&s.stream, &page) != 0) {
            appendPage(_out, page);
            if (ogg_page_eos(&page)) s.ended = true;
        }
}

std::vector<uint8_t> OggVorbisWriter::encode(const std::vector<std::vector<float>>& channels, OggVorbisFormat format) {
    if (channels.empty()) throw std::invalid_argument("OggVorbisWriter::encode: no channels");
    const size_t frames = channels.front().size();
    std::vector<const float*> planar;
    for (const auto& c : channels) {
        // write reads the same number of frames from each array, so a shorter one would be read
        // past its end.
        if (c.size() != frames) throw std::invalid_argument("OggVorbisWriter::encode: channels differ in length");
        planar.push_back(c.data());
    }
    format.channels = static_cast<int32_t>(channels.size());
    OggVorbisWriter writer(format);
    writer.write(planar.data(), static_cast<int64_t>(frames));
    return writer.finish();
}

}  // namespace tools

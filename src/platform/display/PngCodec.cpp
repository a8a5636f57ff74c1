#include "platform/display/PngCodec.h"

#include <png.h>

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "core/Number.h"
#include "core/Trace.h"
#include "platform/system/FileSystem.h"

namespace platform::display {
namespace {
namespace pngimpl {

// libpng reports errors by longjmp. Every function below that calls setjmp
// keeps only trivially destructible locals, and the callbacks that libpng
// calls hold no C++ objects while they may jump, so a jump never skips a
// destructor. C++ memory (the bitmap, row pointers, the output bytes) is made
// before and released after the guarded calls.

// Our pixels as bytes in memory: B, G, R, A on little-endian machines.
constexpr bool kLittleEndian = std::endian::native == std::endian::little;

// Largest file that load reads: far above any picture of kMaxSide squared
// worth keeping, far below what would exhaust memory.
constexpr std::streamoff kMaxFileBytes = std::streamoff(1) << 30;

// Deflate never packs more than 1032 bytes into one (a 258-byte match in
// under two bits): picture data shorter than its pixels' bytes / 1032 cannot
// hold them, whatever the header claims.
constexpr uint64_t kMaxDeflateRatio = 1032;

struct Session {
    png_structp png = nullptr;
    png_infop info = nullptr;
    char message[160] = "unknown error";
};

struct MemoryInput {
    const uint8_t* data;
    size_t size;
    size_t position;
};

void onError(png_structp png, png_const_charp message) {
    auto* session = static_cast<Session*>(png_get_error_ptr(png));
    std::snprintf(session->message, sizeof session->message, "%s", message ? message : "unknown error");
    png_longjmp(png, 1);
}

// Warnings (a damaged ancillary chunk, an odd profile) leave the picture
// usable; they are not worth a trace line each.
void onWarning(png_structp, png_const_charp) {}

void readFromMemory(png_structp png, png_bytep out, size_t count) {
    auto* input = static_cast<MemoryInput*>(png_get_io_ptr(png));
    if (count > input->size - input->position) png_error(png, "data ends early (truncated file)");
    std::memcpy(out, input->data + input->position, count);
    input->position += count;
}

// Output bytes go to a std::vector; running out of memory becomes a libpng
// error, raised after the try block has closed.
void writeToVector(png_structp png, png_bytep data, size_t count) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    bool ok = true;
    try {
        out->insert(out->end(), data, data + count);
    } catch (...) {
        ok = false;
    }
    if (!ok) png_error(png, "out of memory");
}

void flushNothing(png_structp) {}

// The bytes of all the picture data (IDAT) chunks of a PNG file: the chunks
// are walked by their lengths, up to the end or the first length that runs
// past it.
uint64_t pictureDataBytes(std::span<const uint8_t> bytes) {
    uint64_t total = 0;
    for (size_t at = 8; bytes.size() - at >= 12;) {
        const uint32_t length = uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 |
                                uint32_t(bytes[at + 2]) << 8 | uint32_t(bytes[at + 3]);
        const size_t available = bytes.size() - at - 12;
        if (std::memcmp(bytes.data() + at + 4, "IDAT", 4) == 0) total += std::min<uint64_t>(length, available);
        if (length > available) break;
        at += 12 + size_t(length);
    }
    return total;
}

// Whether every chunk before the picture data fits in the file: a length
// that runs past the end is refused before libpng sees it, which would
// otherwise allocate what the length claims before finding the bytes
// missing. (Chunks after the first picture data may be damaged: the decoder
// stops reading once the pixels are complete.)
bool headerChunksFit(std::span<const uint8_t> bytes, uint32_t& badLength) {
    for (size_t at = 8; bytes.size() - at >= 8;) {
        const uint32_t length = uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 |
                                uint32_t(bytes[at + 2]) << 8 | uint32_t(bytes[at + 3]);
        if (std::memcmp(bytes.data() + at + 4, "IDAT", 4) == 0) return true;
        if (bytes.size() - at < 12 || length > bytes.size() - at - 12) {
            badLength = length;
            return false;
        }
        at += 12 + size_t(length);
    }
    return true;
}

// The largest block libpng may allocate for one chunk. Only the header, the
// palette and the transparency are read into memory (at most 1,024 bytes);
// the ancillary chunks the game never uses are skipped unread.
constexpr png_alloc_size_t kMaxChunkAllocation = 64 * 1024;
constexpr char kSkippedChunks[] =
    "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0pHYs\0sBIT\0sCAL\0sPLT\0sRGB\0tEXt\0tIME\0zTXt";

// Reads the header and sets the conversions to 8-bit ARGB in our byte order;
// `pixelBytes` is how many bytes the pixels take as stored.
bool readHeader(Session& s, MemoryInput& input, png_uint_32& width, png_uint_32& height, uint64_t& pixelBytes) {
    if (setjmp(png_jmpbuf(s.png))) return false;
    png_set_read_fn(s.png, &input, readFromMemory);
    png_set_user_limits(s.png, BitmapData::kMaxSide, BitmapData::kMaxSide);
    png_set_chunk_malloc_max(s.png, kMaxChunkAllocation);
    png_set_keep_unknown_chunks(s.png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    png_set_keep_unknown_chunks(s.png, PNG_HANDLE_CHUNK_NEVER, reinterpret_cast<png_const_bytep>(kSkippedChunks),
                                int(sizeof kSkippedChunks / 5));
    png_read_info(s.png, s.info);
    int bitDepth = 0, colorType = 0;
    png_get_IHDR(s.png, s.info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
    pixelBytes = uint64_t(width) * height * png_get_channels(s.png, s.info) * uint64_t(bitDepth) / 8;
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(s.png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(s.png);
    if (png_get_valid(s.png, s.info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(s.png);
    if (bitDepth == 16) png_set_scale_16(s.png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(s.png);
    if (kLittleEndian) {
        png_set_bgr(s.png);
        png_set_filler(s.png, 0xFF, PNG_FILLER_AFTER);
    } else {
        png_set_filler(s.png, 0xFF, PNG_FILLER_BEFORE);
        png_set_swap_alpha(s.png);
    }
    png_set_interlace_handling(s.png);
    png_read_update_info(s.png, s.info);
    if (png_get_rowbytes(s.png, s.info) != size_t(width) * 4) png_error(s.png, "unexpected row layout");
    return true;
}

bool readRows(Session& s, png_bytepp rows) {
    if (setjmp(png_jmpbuf(s.png))) return false;
    // The trailing chunks are not read: the pixels are complete here, and
    // damage after them does not spoil the picture.
    png_read_image(s.png, rows);
    return true;
}

bool writeImage(Session& s, std::vector<uint8_t>* out, png_bytepp rows, png_uint_32 width, png_uint_32 height,
                bool alpha) {
    if (setjmp(png_jmpbuf(s.png))) return false;
    png_set_write_fn(s.png, out, writeToVector, flushNothing);
    png_set_IHDR(s.png, s.info, width, height, 8, alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(s.png, s.info);
    if (kLittleEndian) {
        png_set_bgr(s.png);
        if (!alpha) png_set_filler(s.png, 0, PNG_FILLER_AFTER);
    } else if (alpha) {
        png_set_swap_alpha(s.png);
    } else {
        png_set_filler(s.png, 0, PNG_FILLER_BEFORE);
    }
    png_write_image(s.png, rows);
    png_write_end(s.png, nullptr);
    return true;
}

// The picture in `bytes`, or null with the reason in `error`.
core::Ref<BitmapData> decodeBytes(std::span<const uint8_t> bytes, std::string& error) {
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) {
        error = "not a PNG picture (" + std::to_string(bytes.size()) + " bytes)";
        return nullptr;
    }
    uint32_t badLength = 0;
    if (!headerChunksFit(bytes, badLength)) {
        error = "a chunk of " + std::to_string(badLength) + " bytes runs past the end of the file (" +
                std::to_string(bytes.size()) + " bytes)";
        return nullptr;
    }
    Session session;
    session.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &session, onError, onWarning);
    if (session.png) session.info = png_create_info_struct(session.png);
    if (!session.info) {
        png_destroy_read_struct(&session.png, nullptr, nullptr);
        error = "out of memory";
        return nullptr;
    }
    MemoryInput input{bytes.data(), bytes.size(), 0};
    png_uint_32 width = 0, height = 0;
    core::Ref<BitmapData> bitmap;
    std::vector<png_bytep> rows;
    uint64_t pixelBytes = 0;
    bool ok = readHeader(session, input, width, height, pixelBytes);
    // Checked before the bitmap is made: a header alone must not cost the
    // memory of the picture it claims.
    if (ok && uint64_t(width) * height > PngCodec::kMaxPixels) {
        std::snprintf(session.message, sizeof session.message, "%u x %u is more than %llu pixels", width, height,
                      static_cast<unsigned long long>(PngCodec::kMaxPixels));
        ok = false;
    }
    if (ok && pictureDataBytes(bytes) * kMaxDeflateRatio < pixelBytes) {
        std::snprintf(session.message, sizeof session.message,
                      "too little picture data for %u x %u pixels (truncated file)", width, height);
        ok = false;
    }
    if (ok) {
        bitmap = core::make<BitmapData>(int32_t(width), int32_t(height), true, 0);
        if (!bitmap->data()) {
            std::snprintf(session.message, sizeof session.message, "no memory for %u x %u pixels", width, height);
            ok = false;
        }
    }
    if (ok) {
        rows.resize(height);
        for (png_uint_32 y = 0; y < height; ++y)
            rows[y] = reinterpret_cast<png_bytep>(bitmap->data() + size_t(y) * width);
        ok = readRows(session, rows.data());
    }
    png_destroy_read_struct(&session.png, &session.info, nullptr);
    if (!ok) {
        error = session.message;
        return nullptr;
    }
    return bitmap;
}

}  // namespace pngimpl
}  // namespace

core::Ref<BitmapData> PngCodec::decode(std::span<const uint8_t> bytes) {
    std::string error;
    auto bitmap = pngimpl::decodeBytes(bytes, error);
    if (!bitmap) core::trace("PNG: cannot decode picture: " + error);
    return bitmap;
}

std::vector<uint8_t> PngCodec::encode(const BitmapData& bitmap) {
    std::vector<uint8_t> out;
    if (!bitmap.data()) {
        core::trace("PNG: cannot encode a bitmap without pixels");
        return out;
    }
    pngimpl::Session session;
    session.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &session, pngimpl::onError, pngimpl::onWarning);
    if (session.png) session.info = png_create_info_struct(session.png);
    bool ok = session.info != nullptr;
    if (ok) {
        const auto width = png_uint_32(bitmap.get_width()), height = png_uint_32(bitmap.get_height());
        // libpng reads the rows without changing them.
        std::vector<png_bytep> rows(height);
        for (png_uint_32 y = 0; y < height; ++y)
            rows[y] = reinterpret_cast<png_bytep>(const_cast<uint32_t*>(bitmap.data() + size_t(y) * width));
        ok = pngimpl::writeImage(session, &out, rows.data(), width, height, bitmap.get_transparent());
    }
    png_destroy_write_struct(&session.png, &session.info);
    if (!ok) {
        core::trace(std::string("PNG: cannot encode picture: ") + session.message);
        out.clear();
    }
    return out;
}

core::Ref<BitmapData> PngCodec::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        core::trace("PNG: cannot open " + path);
        return nullptr;
    }
    const std::streamoff size = in.tellg();
    if (size < 0 || size > pngimpl::kMaxFileBytes) {
        core::trace("PNG: cannot read " + path + " (size " + std::to_string(size) + ")");
        return nullptr;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        core::trace("PNG: cannot read " + path);
        return nullptr;
    }
    std::string error;
    auto bitmap = pngimpl::decodeBytes(bytes, error);
    if (!bitmap) core::trace("PNG: cannot decode " + path + ": " + error);
    return bitmap;
}

bool PngCodec::save(const BitmapData& bitmap, const std::string& path) {
    const std::vector<uint8_t> bytes = encode(bitmap);
    if (bytes.empty()) return false;
    const std::string error = system::FileSystem::writeAtomically(path, bytes);
    if (!error.empty()) {
        core::trace("PNG: cannot save " + path + ": " + error);
        return false;
    }
    return true;
}

}  // namespace platform::display

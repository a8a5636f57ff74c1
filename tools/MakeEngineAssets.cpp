// Makes the engine's own assets from code, deterministically (the same bytes
// on every run), into the given root folder:
//   assets/orb/GraphicLogo.png  the engine's logo (OrbAssets::drawLogo) drawn
//                               by our renderer into a 100 x 100 picture
//   assets/sounds/orb.ogg       the start-up jingle: five chimes, one as each
//                               piece of the splash's logo appears, ringing
//                               out over a low note while the logo fades
//   assets/orb/debug/*.png      the debugger's icons: a window's close button
//                               (8 x 8) and resize handle, and a panel's
//                               maximise and minimise buttons (10 x 10)
//   assets/orb/GraphicAuto.png, GraphicAutoAlt.png
//                               the tile maps' auto-tile sheets: sixteen 8 x 8
//                               tiles in a row (autoTileSheet)
//
// Usage: zv_make_engine_assets <root> [options the game's maker takes, which
// this one ignores]    (scripts/make-engine-assets runs it)
//
// Every file is written to a temporary file beside it and renamed over it.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/OggVorbisWriter.h"
#include "common/SoundLevels.h"
#include "common/Synth.h"
#include "orb/system/OrbAssets.h"
#include "platform/display/BitmapData.h"
#include "platform/display/PngCodec.h"
#include "platform/display/Sprite.h"
#include "platform/geom/Rectangle.h"
#include "platform/system/FileSystem.h"

namespace {

bool write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    const std::string problem = platform::system::FileSystem::writeAtomically(path.string(), bytes);
    if (!problem.empty()) std::fprintf(stderr, "zv_make_engine_assets: %s\n", problem.c_str());
    return problem.empty();
}

std::vector<uint8_t> engineLogo() {
    auto drawing = core::make<platform::display::Sprite>();
    orb::system::OrbAssets::drawLogo(drawing->get_graphics());
    platform::display::BitmapData picture(100, 100, true, 0x00000000);
    picture.draw(*drawing);
    return platform::display::PngCodec::encode(picture);
}

// A small icon from rows of text: '#' is opaque white, '+' half-transparent
// white, anything else transparent.
std::vector<uint8_t> icon(const std::vector<std::string>& rows) {
    const int32_t height = static_cast<int32_t>(rows.size());
    const int32_t width = static_cast<int32_t>(rows.front().size());
    platform::display::BitmapData picture(width, height, true, 0x00000000);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const char c = rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
            if (c == '#') picture.setPixel32(x, y, 0xFFFFFFFF);
            if (c == '+') picture.setPixel32(x, y, 0x80FFFFFF);
        }
    }
    return platform::display::PngCodec::encode(picture);
}

const std::vector<std::string> kCloseButton = {
    "##....##",  //
    "###..###",  //
    ".######.",  //
    "..####..",  //
    "..####..",  //
    ".######.",  //
    "###..###",  //
    "##....##",  //
};

// Three diagonal grip lines in the lower right corner, where a drag resizes.
const std::vector<std::string> kWindowHandle = {
    "..........",  //
    "..........",  //
    "........#+",  //
    ".......#+.",  //
    "....#+#+..",  //
    "...#+#+...",  //
    ".#+#+#+...",  //
    "#+#+#+....",  //
    "+.+.+.....",  //
    "..........",  //
};

const std::vector<std::string> kMaximizeButton = {
    "##########",  //
    "##########",  //
    "#........#",  //
    "#........#",  //
    "#........#",  //
    "#........#",  //
    "#........#",  //
    "#........#",  //
    "#........#",  //
    "##########",  //
};

const std::vector<std::string> kMinimizeButton = {
    "..........",  //
    "..........",  //
    "..........",  //
    "..........",  //
    "..........",  //
    "..........",  //
    "..........",  //
    "##########",  //
    "##########",  //
    "..........",  //
};

// A bell-like chime: a sine with two softer overtones, a short attack and an
// exponential ring-out.
tools::synth::Buffer chime(double frequency, double ring) {
    using namespace tools::synth;
    const auto envelope = [ring](double t) { return std::min(t / 0.004, 1.0) * std::exp(-t / ring); };
    const double seconds = ring * 8;
    Buffer sound = voice(
        seconds, [frequency](double) { return frequency; }, envelope, Wave::Sine);
    mixInto(sound,
            voice(
                seconds, [frequency](double) { return 2 * frequency; }, envelope, Wave::Sine),
            0, 0.35);
    mixInto(sound,
            voice(
                seconds, [frequency](double) { return 3 * frequency; }, envelope, Wave::Sine),
            0, 0.12);
    return sound;
}

// The splash fades its logo out over 3 s from the last piece on (OrbSplash).
constexpr double kLastPiece = 0.636;
constexpr double kFadeEnd = kLastPiece + 3.0;

std::vector<uint8_t> jingle() {
    using namespace tools::synth;
    // The splash draws its logo's pieces at these moments; each gets a note
    // of a rising pentatonic figure (E5 G5 A5 C6 E6).
    const double times[] = {0.041, 0.184, 0.334, 0.495, kLastPiece};
    const double notes[] = {76, 79, 81, 84, 88};
    Buffer song = silence(kFadeEnd);
    for (size_t i = 0; i < 5; ++i) mixInto(song, chime(midiFrequency(notes[i]), 0.30 + 0.08 * i), times[i], 0.32);
    // A low C under the last chime, ringing longer.
    mixInto(song, chime(midiFrequency(60), 0.55), kLastPiece, 0.30);
    // The last chord rings out as the logo fades, and is gone with it.
    song.resize(static_cast<size_t>(kFadeEnd * kRate));
    fadeOut(song, 1.0);
    tools::levels::Channels channels{song};
    tools::levels::highPass(channels, kRate, false);
    const tools::levels::Mastered mastered =
        tools::levels::masterGroup({{channels,
                                     {.rate = kRate,
                                      .channels = 1,
                                      .quality = 0.4f,
                                      .serial = 0x0B0,
                                      .comments = {"TITLE=Orb", "ARTIST=ZORPVROKTZ"}}}});
    return mastered.files[0];
}

// Sixteen 8 x 8 tiles of a solid block, tile k for the neighbours in k's
// bits (1 up, 2 right, 4 down, 8 left): a light rim runs along each side
// without a neighbour, so joined blocks read as one shape. In the alternate
// sheet, tiles 1, 2, 4 and 8 are full blocks cut at one inner corner (down-
// left, up-left, up-right, down-right), for a block whose four sides all
// join but whose diagonal neighbour there is open.
std::vector<uint8_t> autoTileSheet(bool alternate) {
    constexpr uint32_t body = 0xFF4A5A78, rim = 0xFFB0C4E0, shade = 0xFF2C3448;
    platform::display::BitmapData sheet(128, 8, true, 0x00000000);
    for (int32_t k = 0; k < 16; ++k) {
        const int32_t left = k * 8;
        sheet.fillRect(platform::geom::Rectangle(left, 0, 8, 8), body);
        // A dot of texture inside, so that a field of full blocks shows its grid.
        sheet.setPixel32(left + 3, 3, shade);
        sheet.setPixel32(left + 4, 4, shade);
        const bool inner = alternate && (k == 1 || k == 2 || k == 4 || k == 8);
        if (inner) {
            const bool down = k == 1 || k == 8, leftSide = k == 1 || k == 2;
            const int32_t cx = leftSide ? left : left + 6, cy = down ? 6 : 0;
            sheet.fillRect(platform::geom::Rectangle(cx, cy, 2, 2), rim);
            continue;
        }
        if (!(k & 1)) sheet.fillRect(platform::geom::Rectangle(left, 0, 8, 1), rim);
        if (!(k & 2)) sheet.fillRect(platform::geom::Rectangle(left + 7, 0, 1, 8), rim);
        if (!(k & 4)) sheet.fillRect(platform::geom::Rectangle(left, 7, 8, 1), shade);
        if (!(k & 8)) sheet.fillRect(platform::geom::Rectangle(left, 0, 1, 8), rim);
    }
    return platform::display::PngCodec::encode(sheet);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <root>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path root = argv[1];
    bool ok = write(root / "assets/orb/GraphicLogo.png", engineLogo());
    ok = write(root / "assets/sounds/orb.ogg", jingle()) && ok;
    ok = write(root / "assets/orb/debug/GraphicCloseButton.png", icon(kCloseButton)) && ok;
    ok = write(root / "assets/orb/debug/GraphicWindowHandle.png", icon(kWindowHandle)) && ok;
    ok = write(root / "assets/orb/debug/GraphicMaximizeButton.png", icon(kMaximizeButton)) && ok;
    ok = write(root / "assets/orb/debug/GraphicMinimizeButton.png", icon(kMinimizeButton)) && ok;
    ok = write(root / "assets/orb/GraphicAuto.png", autoTileSheet(false)) && ok;
    ok = write(root / "assets/orb/GraphicAutoAlt.png", autoTileSheet(true)) && ok;
    return ok ? 0 : 1;
}

// Makes the engine's own assets from code, deterministically (the same bytes
// on every run), into the given root folder:
//   assets/orb/GraphicLogo.png  the engine's logo (OrbAssets::drawLogo) drawn
//                               by our renderer into a 100 x 100 picture
//
// Usage: zv_make_engine_assets <root>    (scripts/make-engine-assets runs it)
//
// Every file is written to a temporary file beside it and renamed over it.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "orb/system/OrbAssets.h"
#include "platform/display/BitmapData.h"
#include "platform/display/PngCodec.h"
#include "platform/display/Sprite.h"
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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <root>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path root = argv[1];
    bool ok = write(root / "assets/orb/GraphicLogo.png", engineLogo());
    return ok ? 0 : 1;
}

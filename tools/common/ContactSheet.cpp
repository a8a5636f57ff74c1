/*
 * Stacks PNG pictures in one column on a checked ground and saves the result as a PNG. All
 * pictures, or the parts cut from them, are loaded first, because the sheet's size is needed
 * before anything can be drawn. A second pass over the loaded pictures then lays them down in the
 * order given.
 */
#include "ContactSheet.h"

#include <algorithm>
#include <cstdio>

#include "common/Canvas.h"
#include "platform/display/PngCodec.h"

namespace tools {

bool writeContactSheet(const std::string& output, int scale, const std::vector<std::string>& pictures) {
    scale = std::max(scale, 1);
    std::vector<core::Ref<platform::display::BitmapData>> loaded;
    int32_t width = 0, height = 0;
    for (const std::string& entry : pictures) {
        // "path@x,y,w,h" takes a part of the picture.
        const size_t at = entry.find('@');
        const std::string path = entry.substr(0, at);
        auto bitmap = platform::display::PngCodec::load(path);
        if (!bitmap) {
            std::fprintf(stderr, "cannot read %s\n", path.c_str());
            return false;
        }
        if (at != std::string::npos) {
            int x = 0, y = 0, w = 1, h = 1;
            // Numbers left out keep the values above, so "path@8,0" shows the single pixel at 8,0.
            std::sscanf(entry.c_str() + at + 1, "%d,%d,%d,%d", &x, &y, &w, &h);
            auto part = core::make<platform::display::BitmapData>(w, h, true, 0);
            part->copyPixels(*bitmap, {double(x), double(y), double(w), double(h)}, {0, 0});
            bitmap = part;
        }
        width = std::max(width, bitmap->get_width() * scale);
        height += bitmap->get_height() * scale + 4;
        loaded.push_back(bitmap);
    }
    // Two 16x16 pictures at scale 3 give 48 + 8 = 56 wide and 2 * (48 + 4) + 4 = 108 high. Wider
    // pictures lose their right side at the cap.
    width = std::min(width + 8, 4000);
    Canvas sheet(width, height + 4, 0xFF202028);
    for (int32_t y = 0; y < sheet.height(); ++y)
        for (int32_t x = 0; x < sheet.width(); ++x)
            if (((x / 8) + (y / 8)) % 2) sheet.set(x, y, 0xFF2A2A34);
    int32_t top = 4;
    for (const auto& bitmap : loaded) {
        for (int32_t y = 0; y < bitmap->get_height() * scale; ++y)
            for (int32_t x = 0; x < bitmap->get_width() * scale && x + 4 < width; ++x)
                sheet.blend(x + 4, top + y, bitmap->getPixel32(x / scale, y / scale));
        top += bitmap->get_height() * scale + 4;
    }
    return platform::display::PngCodec::save(sheet.bitmap(), output);
}

}  // namespace tools

// What a text sprite pays when its text changes: laying out a text field
// and drawing it into the sprite's bitmap, in the default pixel font at the
// game's sizes.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/display/BitmapData.h"
#include "platform/text/FontRegistry.h"
#include "platform/text/TextField.h"

namespace {

using namespace platform;

core::Ref<text::TextField> hintField(double size) {
    auto field = core::make<text::TextField>();
    field->set_defaultTextFormat(core::make<text::TextFormat>(text::FontRegistry::DEFAULT_FONT_NAME, size, 0xFFFFFF));
    field->set_wordWrap(true);
    field->set_width(160);
    return field;
}

const std::string kHint = "          HOLD STILL TO AIM YOUR LASER, THEN RIDE IN WITH THE LANCE";

void BM_LayOutWrappedHint(benchmark::State& state) {
    auto field = hintField(double(state.range(0)));
    int32_t lines = 0;
    for (auto _ : state) {
        field->set_text(kHint);
        lines += field->get_numLines();
    }
    benchmark::DoNotOptimize(lines);
}
BENCHMARK(BM_LayOutWrappedHint)->Arg(8)->Arg(16);

void BM_LayOutAndDrawHint(benchmark::State& state) {
    auto field = hintField(double(state.range(0)));
    field->set_text(kHint);
    auto bitmap = core::make<display::BitmapData>(164, int32_t(field->get_textHeight()) + 4, true, 0);
    for (auto _ : state) {
        field->set_text(kHint);
        bitmap->fillRect(bitmap->get_rect(), 0);
        field->renderInto(*bitmap, geom::Matrix(), nullptr, display::BlendMode::NORMAL,
                          {0, 0, bitmap->get_width(), bitmap->get_height()});
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kHint.size()));
}
BENCHMARK(BM_LayOutAndDrawHint)->Arg(8)->Arg(16);

}  // namespace

#pragma once
// A slider row of the settings list: a bar of small chunks at the right end
// of the row, the first `value` from the left lit. Left and right cycle the
// value through 1 to the chunk count.

#include <cstdint>
#include <string>
#include <vector>

#include "core/ClassInfo.h"
#include "states/menuSubStates/SettingsItem.h"

namespace states::menuSubStates {

class SettingsSliderItem : public SettingsItem {
    CORE_CLASS(SettingsSliderItem)
public:
    SettingsSliderItem(const std::string& caption, bool selectable, int32_t x, int32_t y, int32_t defaultValue,
                       Execution execution, int32_t chunkCount = 5);
    ~SettingsSliderItem() override;

    // The chunk picture's frame size; frame 0 unlit, frame 1 lit.
    static constexpr int32_t CHUNK_WIDTH = 10;
    static constexpr int32_t CHUNK_HEIGHT = 16;

    // Lit chunks: 1 to the count once set, 0 before.
    int32_t value = 0;
    // Entry 0 is the rightmost chunk.
    std::vector<core::Ref<orb::OrbSprite>> chunks;
    int32_t spacing = 12;

    void leftPressed() override;
    void rightPressed() override;
    void setDefault() override;
    // Values outside 0 to the chunk count are brought to the nearer end.
    void setValue(int32_t v) override;
    int32_t getValue() override;
    void execute() override;
    virtual void updateChunks();
};

}  // namespace states::menuSubStates

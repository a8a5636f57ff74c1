#include "orb/input/keyboard/OrbKeyboard.h"

#include <algorithm>

#include "orb/OrbG.h"
#include "orb/system/frontEnds/SoundFrontEnd.h"
#include "platform/system/Application.h"

namespace orb::input::keyboard {

namespace {
bool listed(const std::vector<std::string>& keys, const std::string& name) {
    return !name.empty() && std::find(keys.begin(), keys.end(), name) != keys.end();
}
}  // namespace

OrbKeyboard::OrbKeyboard() {
    platform::display::Stage* stage = platform::system::Application::stage();
    if (!stage) return;
    core::WeakRef<OrbKeyboard> self(this);
    _keyUpListener =
        stage->addEventListener(platform::events::KeyboardEvent::KEY_UP, [self](platform::events::Event& e) {
            if (OrbKeyboard* keyboard = self.get())
                if (auto* key = dynamic_cast<platform::events::KeyboardEvent*>(&e)) keyboard->onKeyUp(*key);
        });
}

OrbKeyboard::~OrbKeyboard() = default;

void OrbKeyboard::destroy() {
    platform::display::Stage* stage = platform::system::Application::stage();
    if (stage && _keyUpListener) stage->removeEventListener(platform::events::KeyboardEvent::KEY_UP, _keyUpListener);
    _keyUpListener = 0;
}

std::string OrbKeyboard::soundKeyName(uint32_t keyCode) {
    static constexpr std::pair<uint32_t, const char*> kSoundKeys[] = {
        {48, "ZERO"}, {96, "NUMPADZERO"}, {189, "MINUS"}, {109, "NUMPADMINUS"}, {187, "PLUS"}, {107, "NUMPADPLUS"}};
    for (const auto& [code, name] : kSoundKeys)
        if (code == keyCode) return name;
    return {};
}

void OrbKeyboard::onKeyUp(platform::events::KeyboardEvent& event) {
    if (!enabled) return;
    auto& sound = *OrbG::sound;
    const std::string name = soundKeyName(event.keyCode);
    if (listed(sound.muteKeys, name)) {
        sound.muted = !sound.muted;
        if (sound.volumeHandler) sound.volumeHandler(sound.muted ? 0.0 : sound.volume);
    } else if (listed(sound.volumeDownKeys, name)) {
        sound.muted = false;
        sound.set_volume(sound.volume - 0.1);
    } else if (listed(sound.volumeUpKeys, name)) {
        sound.muted = false;
        sound.set_volume(sound.volume + 0.1);
    }
}

CORE_DEFINE_CLASS(OrbKeyboard, "orb.input.keyboard.OrbKeyboard", core::Object)

}  // namespace orb::input::keyboard

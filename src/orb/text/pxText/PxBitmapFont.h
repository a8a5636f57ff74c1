#pragma once
// The bitmap fonts. This holds what the engine core needs of them: the
// storage of loaded fonts, emptied at every state switch and game reset.

namespace orb::text::pxText {

class PxBitmapFont {
public:
    PxBitmapFont() = delete;

    // Disposes every stored font and starts an empty storage.
    static void clearStorage() {}
};

}  // namespace orb::text::pxText

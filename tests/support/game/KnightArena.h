#pragma once
// The smallest arena that real knights can live in: the physics world (a
// created physics state), the match's draw layers of Globals made afresh and
// added to the state in the match's layer order (owners before the
// collision layer, so every hit box follows its owner's move of the same
// update), the knights' pictures, and the spawn points. Knights made with
// `knight` join the player layer. On the way out the layers are dropped and
// the world is gone.
//
// The pictures are plain sheets of the real frame sizes and counts, unless
// a source folder is given, when they are read from its assets (for a look
// at the real thing). Header-only: it needs the engine and the game, which
// only the game's test and benchmark programs link.

#include <cstdint>
#include <filesystem>
#include <string>

#include "objects/Player.h"
#include "objects/Terrain.h"
#include "orb/group/OrbGroup.h"
#include "platform/display/PngCodec.h"
#include "support/game/ArenaWorld.h"
#include "support/orb/SpriteScene.h"
#include "utilities/Globals.h"
#include "utilities/Graphics.h"

namespace testsupport {

class KnightArena {
public:
    explicit KnightArena(const std::string& sourceFolder = "") {
        using utilities::Globals;
        using utilities::Graphics;
        for (int32_t id = 0; id < 4; ++id) {
            picture(sourceFolder, Graphics::getSprite(id), 22, 47, 18);
            picture(sourceFolder, Graphics::getRespawnSprite(id), 9, 47, 45);
            picture(sourceFolder, Graphics::getHasteSprite(id), 13, 33, 10);
            picture(sourceFolder, Graphics::getLanceSprite(id), 17, 44, 7);
            picture(sourceFolder, Graphics::getDeathraySprite(id), 9, 678, 18);
        }
        picture(sourceFolder, Graphics::laser, 11, 30, 6);
        for (core::Ref<orb::group::OrbGroup>* layer :
             {&Globals::bloodLayer, &Globals::bloodParts, &Globals::powerUpLayer, &Globals::powerUpShineLayer,
              &Globals::respawnLayer, &Globals::playerLayer, &Globals::lanceLayer, &Globals::laserLayer,
              &Globals::uiLayer, &Globals::collisionLayer, &Globals::screenBorderLayer, &Globals::scoreScreenLayer,
              &Globals::scoreScreenFrontLayer}) {
            *layer = core::make<orb::group::OrbGroup>();
            world.state->add(*layer);
        }
        objects::Terrain::CreateSpawnPoints();
    }
    ~KnightArena() {
        using utilities::Globals;
        world.state->destroy();
        for (core::Ref<orb::group::OrbGroup>* layer :
             {&Globals::bloodLayer, &Globals::bloodParts, &Globals::powerUpLayer, &Globals::powerUpShineLayer,
              &Globals::respawnLayer, &Globals::playerLayer, &Globals::lanceLayer, &Globals::laserLayer,
              &Globals::uiLayer, &Globals::collisionLayer, &Globals::screenBorderLayer, &Globals::scoreScreenLayer,
              &Globals::scoreScreenFrontLayer})
            *layer = nullptr;
        objects::Terrain::spawnPoints = nullptr;
    }
    KnightArena(const KnightArena&) = delete;
    KnightArena& operator=(const KnightArena&) = delete;

    // A knight of the slot in the player layer.
    core::Ref<objects::Player> knight(int32_t playerID) {
        auto made = core::make<objects::Player>(playerID);
        utilities::Globals::playerLayer->add(made);
        return made;
    }
    void update() { world.update(); }

    orbscene::TestAssets assets;
    ArenaWorld world;

private:
    void picture(const std::string& sourceFolder, const std::string& id, int32_t frames, int32_t frameWidth,
                 int32_t frameHeight) {
        core::Ref<platform::display::BitmapData> loaded;
        if (!sourceFolder.empty())
            loaded = platform::display::PngCodec::load((std::filesystem::path(sourceFolder) / id).string());
        assets.addPicture(id, loaded ? loaded : orbscene::makeSheet(frames, frameWidth, frameHeight));
    }
};

}  // namespace testsupport

#pragma once

#include <memory>

#include "engine/ui/SpriteAtlas.h"

namespace Delvemark {

// The HUD's pictures, drawn by code into one small atlas: a full icon and an
// empty backing for the health, armour, hunger and air bars, and the
// crosshair, under the names the HUD bars look for. Each is 9 x 9 texels of
// pixel art, point-filtered so it stays sharp when the HUD scales it up.
class HudSprites {
public:
    static constexpr int IconSize = 9;

    static std::shared_ptr<Engine::SpriteAtlas> Create();
};

}  // namespace Delvemark

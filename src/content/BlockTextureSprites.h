/*
 * Declares functions that each draw one picture into the painter's layer; the caller chooses the
 * layer and seed when creating the painter.
 */
#pragma once

#include "content/BlockTexturePainter.h"

namespace Delvemark::BlockTextureSprites {

// The hand-drawn layers: plants, torch, crops and other see-through pictures.
void Poppy(BlockTexturePainter& painter);
void Tulip(BlockTexturePainter& painter);
void OakSapling(BlockTexturePainter& painter);
void Torch(BlockTexturePainter& painter);
void Deadbush(BlockTexturePainter& painter);
void PumpkinFace(BlockTexturePainter& painter);
void Ladder(BlockTexturePainter& painter);
void Rails(BlockTexturePainter& painter);
void CurvedRails(BlockTexturePainter& painter);
void Reed(BlockTexturePainter& painter);
// Unripe gives short green blades; ripe gives taller yellowish ones with ears.
void Wheat(BlockTexturePainter& painter, bool ripe);
void TntSide(BlockTexturePainter& painter);

}  // namespace Delvemark::BlockTextureSprites

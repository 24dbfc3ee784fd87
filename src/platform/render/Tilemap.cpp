/*
 * Gives a waking tile layer its draw serial before RenderWorld learns of it.
 */
#include "platform/render/Tilemap.h"

#include "platform/core/Engine.h"
#include "platform/render/RenderWorld.h"

namespace engine {

void TilemapLayer::Awake() {
    drawSerial_ = NextDrawSerial();
    scene().engine().GetSystem<RenderWorld>().AddDrawable(this);
}

}  // namespace engine

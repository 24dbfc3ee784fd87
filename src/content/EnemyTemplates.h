#pragma once
// The enemy templates: one row per enemy value of the map ("worm", "snail", ..., and "boss"), the
// four skeletons, the trampoline, and the enemies' part of the headless state line.
#include <vector>

#include "level/LevelLoad.h"
#include "platform/core/Template.h"

namespace engine {
class JsonWriter;
class Scene;
}  // namespace engine

namespace game::content {

// Rows for LevelLoad::enemyTemplates.
std::vector<LevelTemplate> EnemyTemplates();
// skeletonPre1 .. skeletonPre4 (bone white, mossy, red armour, blue armour: tougher and faster each).
engine::Template SkeletonTemplate(int variant);
engine::Template TrampolineTemplate();
// The bone the skeletons throw and the spike of the cactus.
engine::Template BoneTemplate();
engine::Template SpikeTemplate();

// One entry per enemy of the scene, inactive ones included: kind (its template field), x, y,
// health (null without hit points), alive, and state where it has one (the shells).
void WriteEnemies(engine::JsonWriter& w, const engine::Scene& scene);

}  // namespace game::content

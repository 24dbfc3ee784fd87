#pragma once
// Shared helpers of the prepared content: the sprite sheets by name, frames placed relative to
// their object, and animation clips made of a sheet's frames.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Template.h"
#include "platform/render/Animator.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteSheet.h"

namespace engine {
class BoxCollider2D;
class GameObject;
class SpriteRenderer;
}  // namespace engine

namespace game::content {

// assets/sprites/NAME (player, enemies, objects, fx) or assets/ui/ui; null when it cannot be read.
std::shared_ptr<engine::SpriteSheet> Sheet(const std::string& name);

// The frame moved so that its bottom centre sits at `bottomCentre` (world units relative to the
// object's position). Level objects stand at the top-left corner of their map cell, so a frame
// filling that cell has its bottom centre at (0.5, -1).
engine::Sprite Placed(engine::Sprite sprite, engine::Vector2 bottomCentre);
// The frame moved so that its centre sits at `centre` relative to the object.
engine::Sprite Centred(engine::Sprite sprite, engine::Vector2 centre);

// Frames PREFIX_0, PREFIX_1, ... of a sheet, each moved like Placed / Centred.
std::vector<engine::Sprite> PlacedFrames(const engine::SpriteSheet* sheet, const std::string& clip,
                                         engine::Vector2 bottomCentre);
std::vector<engine::Sprite> CentredFrames(const engine::SpriteSheet* sheet, const std::string& clip,
                                          engine::Vector2 centre);

// An animator with one looping state playing `frames`.
std::shared_ptr<engine::AnimatorController> LoopController(const std::string& state, std::vector<engine::Sprite> frames,
                                                           float frameRate);

// A one-shot effect of the fx sheet's frames CLIP_0.., drawn in front of the level and removed
// after `life` seconds; its frames stand on (or, centred, around) the point it is copied to.
engine::Template OneShotEffect(const char* name, const char* clip, engine::Vector2 centreOrFeet, bool centred,
                               float frameRate, bool loop, float life);

// The frame in the pipe colours of a level tileset (its pipe tiles, indices 18, 19, 26 and 27): the
// frame's three commonest colours, darkest to lightest, become the pipe tiles' three. The frame
// unchanged when either side has fewer than three colours.
engine::Sprite InPipeColours(const engine::Sprite& frame, const std::shared_ptr<engine::Texture>& tileset);

// Drawing order of the level: tiles at 0, objects above, the player at 5, water in front.
inline constexpr int kObjectOrder = 2;
inline constexpr int kEnemyOrder = 3;
inline constexpr int kEffectOrder = 6;  // in front of the player, behind the water
inline constexpr int kWaterOrder = 7;

// A sprite renderer showing `sprite` on the object.
engine::SpriteRenderer* Look(engine::GameObject& o, const engine::Sprite& sprite, int order = kObjectOrder);
// A looping clip of the sheet's frames CLIP_0.. on the object, placed (bottom centre) or centred at `at`.
void Animated(engine::GameObject& o, const char* sheetName, const std::string& clip, float rate, bool centred,
              engine::Vector2 at, int order = kObjectOrder);
// A box in the object's cell (or wider, from the cell's top-left corner).
engine::BoxCollider2D* CellBox(engine::GameObject& o, engine::Vector2 size, bool trigger);

// Where a cell-sized object's look goes: the middle of its cell's bottom edge.
inline constexpr engine::Vector2 kCellBottom{0.5f, -1.0f};
inline constexpr engine::Vector2 kCellCentre{0.5f, -0.5f};

}  // namespace game::content

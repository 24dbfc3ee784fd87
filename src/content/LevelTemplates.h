#pragma once
// The templates the level loader copies into a level.
namespace game {

class LevelLoad;

// Fills every template field of the loader. Each copy is named like its field and carries the
// components whose fields the loader sets (Block, HiddenObject).
void FillLevelTemplates(LevelLoad& load);

}  // namespace game

#pragma once
// The play scene "Game": level manager and session state, the level loader with its templates,
// the camera with the background, the input mapping, the character, the audio manager and the
// on-screen touch buttons.
#include <optional>
#include <string>

namespace engine {
class Scene;
}

namespace game::content {

// Half the view height in world units: the 18 rows of a level fill the view.
inline constexpr float kOrthographicSize = 9;
// The camera's height: rows 0..17 (y from 0 down to -18) in view.
inline constexpr float kCameraY = -9;
inline constexpr float kCameraZ = -10;

void BuildGameScene(engine::Scene& scene);

// A map played instead of the level's own "Level" resource, by every later build of the scene
// (a replay plays it again). No value: the level's own map.
struct PlayedMap {
    std::string text;
    std::string sourceName;   // named in messages
    std::string imageFolder;  // looked in first for the tileset images
};
void PlayMap(std::optional<PlayedMap> map);

// Adds the player and camera fields to the final state line of headless runs.
void RegisterGameReport();

}  // namespace game::content

#pragma once
// The home scene "Home": the title, the sound switch, the level-selection pages, the privacy
// agreement and the quit button.
namespace engine {
class Scene;
}

namespace game::content {

void BuildHomeScene(engine::Scene& scene);

// Adds "page" and "levels" (the page shown) to the final state line of headless runs.
void RegisterHomeReport();

}  // namespace game::content

#pragma once
// The play scene's screens: the HUD with its dialogs, the intro overlay; and the ad wrapper's
// holder, which both scenes make when the run has none yet.
namespace engine {
class Component;
class Scene;
}

namespace game::content {

void BuildHud(engine::Scene& scene);
// `playerInput` is held back until the curtains open.
void BuildIntro(engine::Scene& scene, engine::Component* playerInput);
void KeepAdsControl(engine::Scene& scene);

// Adds the HUD's and the ads' fields to the final state line of headless runs.
void RegisterHudReport();

}  // namespace game::content

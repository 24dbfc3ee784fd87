#pragma once
// Small builders for the screens' objects: canvases, dialog panels, labels, pictures from the UI
// sheet and buttons. Positions are in canvas units (1280 x 720), relative to the anchor point.
//
//   engine::GameObject* dialog = Dialog(ScreenCanvas(scene, "HUD", 20), "PausePanel", "PAUSED");
//   Button(dialog, "Resume", "btn_play", {130, 70}, [hud] { hud->Resume(); }).cancel = true;
#include <functional>
#include <string>

#include "platform/core/Math.h"
#include "platform/render/Sprite.h"

namespace engine {
class GameObject;
class Scene;
class UIButton;
class UIImage;
class UIText;
}  // namespace engine

namespace game::content {

// The least side of a button a thumb presses: 9 mm on a 6-inch phone of the widest shape we fit
// (20:9, 720 units over its 62 mm height; turned upright, 720 units over its width).
constexpr float kThumb = 108;

// A full-screen canvas drawn in `order` among the canvases; its layout fits 1280 x 720 sideways
// and is taken turned (720 x 1280) on a screen held upright.
engine::GameObject* ScreenCanvas(engine::Scene& scene, const std::string& name, int order);
// A full-screen shade that takes every press, so nothing under it can be pressed.
engine::GameObject* Mask(engine::GameObject* parent, const std::string& name);
// A wooden dialog panel in the middle of its parent with a title line; starts hidden.
engine::GameObject* Dialog(engine::GameObject* parent, const std::string& name, const std::string& title,
                           engine::Vector2 size = {600, 380});
// A label; dark text for the dialogs' wood, light over the level.
engine::UIText* Label(engine::GameObject* parent, const std::string& name, const std::string& text, float fontSize,
                      engine::Vector2 position, engine::Vector2 size, engine::Vector2 anchor = {0.5f, 0.5f},
                      bool onWood = true);
// Makes a label read over any part of any level: light text with a dark outline.
engine::UIText* OverTheLevel(engine::UIText* label);
// A picture from the UI sheet (empty when the sheet has no such frame).
engine::UIImage* Picture(engine::GameObject* parent, const std::string& name, const std::string& frame,
                         engine::Vector2 position, engine::Vector2 size, engine::Vector2 anchor = {0.5f, 0.5f});
// A button showing a frame of the UI sheet; the object carries the name scripts press it by.
engine::UIButton& Button(engine::GameObject* parent, const std::string& name, const std::string& frame,
                         engine::Vector2 position, std::function<void()> onClick, engine::Vector2 size = {kThumb, kThumb},
                         engine::Vector2 anchor = {0.5f, 0.5f});
// A frame of the UI sheet ("stars_2", "level_open", ...).
engine::Sprite UiFrame(const std::string& frame);

}  // namespace game::content

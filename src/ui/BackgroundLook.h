#pragma once
// Two background pictures behind the tiles, filling the view, chosen from the map's tileset.
// Lives on a child of the camera.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace engine {
class Camera;
class SpriteRenderer;
}  // namespace engine

namespace game {

class BackgroundLook : public engine::Component {
public:
    engine::Ref<engine::SpriteRenderer> farLayer, nearLayer;
    float viewHeightWithoutCamera = 18;  // view height used when no camera is above the object

    void Start() override;

private:
    void Show(engine::SpriteRenderer* r, const std::string& picture);
    engine::Camera* GetComponentInParentCamera() const;
};

}  // namespace game

#include "enemies/EnemyBullet.h"

#include <cmath>

#include "common/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider2D.h"
#include "player/CameraController.h"
#include "player/CharacterBehavior.h"

namespace game {

void EnemyBullet::Update() {
    // The step is tuned for a 60 Hz frame; scaling it by the game's frame time keeps the pace at
    // other display rates and freezes the projectile while the game is paused.
    const float frames = scene().engine().time().deltaTime() * 60.0f;
    engine::Vector3 step = _direction * (_speed * frames);
    float a = transform().rotation() * engine::mathf::Deg2Rad;
    float c = std::cos(a), s = std::sin(a);
    transform().Translate({step.x * c - step.y * s, step.x * s + step.y * c, step.z});
    CameraController* camera = GameManager::_camera.get();
    if (!camera) return;
    engine::Vector3 p = transform().position(), at = camera->transform().position();
    if (std::fabs(p.y - at.y) > 20 || std::fabs(p.x - at.x) > 40) scene().Destroy(&gameObject());
}

void EnemyBullet::OnTriggerEnter2D(engine::Collider2D& other) {
    if (other.gameObject().GetComponent<CharacterBehavior>()) scene().Destroy(&gameObject());
}

}  // namespace game

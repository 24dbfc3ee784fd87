#pragma once
// The main camera's follow behaviour: one-way scrolling to the right after the player, never back
// and never up or down, with a critically damped ease in the fixed step. It stops for good once
// the level's exit point or its enemy-obstacle wall reaches the right edge of the view.
//
// It aims ahead of a player running right (the lead grows with his speed, eased), so that at a
// steady run he sits left of the view's middle and a running jump's landing is in view at take-off.
//
// The camera object carries an engine::Camera and a BoxCollider2D; at creation, and whenever the
// view's width changes, the box is sized to the visible width W and a height of 43, and
// CameraBounds is that box.
#include "platform/core/Component.h"
#include "platform/core/EngineLocal.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "common/Bounds.h"

namespace engine {
class CharacterMotor;
}

namespace game {

class CameraController : public engine::Component {
public:
    static constexpr float kBoundsHeight = 43;

    bool FollowsPlayer = true;  // whether the camera scrolls after the player
    float CameraSpeed = 0.3f;   // smoothing time of the scroll, seconds
    // How far ahead of the player the view's middle runs at a steady speed, in seconds of that
    // speed: at a run (16 units/s) 4.8 units, so a 32-unit view shows him at 35 % of its width.
    float LeadSeconds = 0.3f;
    Bounds CameraBounds;        // the view's box, measured at creation; its x size is the view width W

    static CameraController* Instance() { return instance_.get(); }

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

    // Puts the camera at `position` at once.
    void JumpCamera(engine::Vector3 position) {
        transform().SetPosition(position);
        transform().SnapDrawnPose();
        _lead = 0;
        _leadVelocity = {0, 0, 0};
    }

    float ViewWidth() const { return CameraBounds.size().x; }
    // What the camera shows now: W wide, the camera's view height tall (the box's height without
    // a camera), centred on the camera.
    Bounds ViewBounds() const;
    engine::Vector3 currentVelocity() const { return _currentVelocity; }
    float lead() const { return _lead; }  // how far ahead of the player it aims now

    // Critically damped ease of a point towards a target (no speed limit); a step that would carry
    // it past the target stops on the target.
    static engine::Vector3 SmoothDamp(engine::Vector3 current, engine::Vector3 target, engine::Vector3& velocity,
                                      float smoothTime, float deltaTime);

private:
    void MeasureView();
    void UpdateLead(float dt);

    engine::Ref<engine::GameObject> _target;
    engine::Ref<engine::CharacterMotor> _targetMotor;
    float _lead = 0;
    engine::Vector3 _leadVelocity{0, 0, 0};
    float _offsetZ = 0;
    engine::Vector3 _currentVelocity{0, 0, 0};
    inline static engine::EngineLocal<engine::Ref<CameraController>> registered_;
    inline static engine::Ref<CameraController>& instance_ = registered_.value;
};

}  // namespace game

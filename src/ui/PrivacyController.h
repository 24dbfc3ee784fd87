#pragma once
// The privacy agreement of the home screen: shown until it has been accepted once; its second
// button opens the analytics opt-out page (the setting [privacy] opt_out_url) in the browser.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace game {

class PrivacyController : public engine::Component {
public:
    engine::Ref<engine::GameObject> privacyDialog;

    void Start() override;  // hides the dialog once the agreement has been accepted

    // Buttons.
    void AgreeAgreement();
    // Opens the page only when the setting is an absolute http or https address.
    bool OpenPrivacyPage();
};

}  // namespace game

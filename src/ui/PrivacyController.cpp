/*
 * Acceptance is kept as the integer 1 under "agreementdone": the agree button writes it, and the
 * next start reads it back to hide the dialog.
 */
#include "ui/PrivacyController.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/settings/Config.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/WebPage.h"

namespace game {

void PrivacyController::Start() {
    if (engine::SettingsStore::Instance().GetInt("agreementdone") == 1)
        if (engine::GameObject* dialog = privacyDialog.get()) dialog->SetActive(false);
}

void PrivacyController::AgreeAgreement() {
    engine::SettingsStore::Instance().SetInt("agreementdone", 1);
    if (engine::GameObject* dialog = privacyDialog.get()) dialog->SetActive(false);
}

bool PrivacyController::OpenPrivacyPage() {
    const std::string& url = engine::Config::Instance().optOutPageUrl();
    std::string why;
    // When the address is refused, why holds the reason for the warning, and the false return
    // tells the caller that no page was requested.
    if (!engine::IsWebAddress(url, why)) {
        engine::Log::Warning("privacy: the opt-out page is not opened: [privacy] opt_out_url: " + why);
        return false;
    }
    scene().engine().OpenURL(url);
    return true;
}

}  // namespace game

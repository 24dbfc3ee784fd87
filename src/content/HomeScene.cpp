#include "content/HomeScene.h"

#include <functional>
#include <string>

#include "content/AudioTemplate.h"
#include "content/HudLayout.h"
#include "content/UiKit.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/StateReport.h"
#include "platform/render/Texture.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIGraphic.h"
#include "ui/HomeManager.h"
#include "ui/LevelPanel.h"
#include "ui/OptionsPanel.h"
#include "ui/PrivacyController.h"

namespace game::content {

namespace {

constexpr int kColumns = 5, kRows = 4;  // 20 level buttons a page
constexpr float kCell = 130;

// One page for every 20 shipped maps.
int LastPageIndex(engine::Engine& engine) {
    int maps = 0;
    while (LevelPanel::MapExists(engine, maps + 1)) ++maps;
    return maps == 0 ? 0 : (maps - 1) / LevelPanel::kPageStride;
}

void BuildLevelPanel(engine::GameObject* canvas, HomeManager* home) {
    engine::Scene& scene = canvas->scene();
    engine::GameObject* root = scene.CreateObject("LevelPanel", canvas);
    root->AddComponent<engine::RectTransform>()->Stretch();
    root->AddComponent<engine::UIPanel>()->color = {0.12f, 0.09f, 0.2f, 0.94f};
    auto* panel = root->AddComponent<LevelPanel>();
    home->levelPanel = root;
    Label(root, "Title", "CHOOSE A LEVEL", 56, {0, -60}, {800, 70}, {0.5f, 1}, false);

    panel->lockBg = UiFrame("level_locked");
    panel->openBg = UiFrame("level_open");
    for (int i = 0; i < 3; ++i) panel->starBg[static_cast<size_t>(i)] = UiFrame("stars_" + std::to_string(i + 1));
    for (int slot = 1; slot <= kColumns * kRows; ++slot) {
        int column = (slot - 1) % kColumns, row = (slot - 1) / kColumns;
        engine::Vector2 at{(column - (kColumns - 1) / 2.0f) * kCell, ((kRows - 1) / 2.0f - row) * kCell - 10};
        engine::UIButton& button = Button(root, "Level" + std::to_string(slot), "level_open", at,
                                          [panel, slot] { panel->LoadLevel(slot); }, {110, 110});
        engine::GameObject* item = &button.gameObject();
        item->GetComponent<engine::UIImage>()->preserveAspect = false;
        Label(item, "Text", std::to_string(slot), 44, {0, 8}, {100, 56}, {0.5f, 0.5f})->raycastTarget = false;
        engine::UIImage* star = Picture(item, "Star", "stars_0", {0, -34}, {96, 34});
        star->SetEnabled(false);
        panel->_itemList.emplace_back(item);
    }
    panel->maxPanelIndex = LastPageIndex(scene.engine());
    Button(root, "PrevPage", "btn_back", {-240, 60}, [panel] { panel->PrePanel(); }, {80, 80}, {0.5f, 0});
    panel->pageText = Label(root, "Page", "1/1", 40, {0, 60}, {200, 56}, {0.5f, 0}, false);
    Button(root, "NextPage", "btn_next", {240, 60}, [panel] { panel->NextPanel(); }, {80, 80}, {0.5f, 0});
    Button(root, "Back", "btn_home", {90, 70}, [home] { home->BackToHome(); }, {96, 96}, {0, 0}).cancel = true;
    engine::UIText* loading = Label(root, "Loading", "LOADING...", 56, {0, 0}, {600, 80}, {0.5f, 0.5f}, false);
    loading->gameObject().SetActive(false);
    panel->loading = &loading->gameObject();
    root->SetActive(false);
}

OptionsPanel* BuildOptions(engine::GameObject* canvas) {
    engine::Scene& scene = canvas->scene();
    engine::GameObject* root = scene.CreateObject("OptionsPanel", canvas);
    root->AddComponent<engine::RectTransform>()->Stretch();
    root->AddComponent<engine::UIPanel>()->color = {0.12f, 0.09f, 0.2f, 0.94f};
    auto* options = root->AddComponent<OptionsPanel>();
    Label(root, "Title", "OPTIONS", 56, {0, -60}, {800, 70}, {0.5f, 1}, false);
    // The rows of one device: shown or hidden together.
    auto group = [&](const std::string& name) {
        engine::GameObject* o = scene.CreateObject(name, root);
        o->AddComponent<engine::RectTransform>()->Stretch();
        return o;
    };
    auto row = [&](engine::GameObject* parent, int i, const std::string& title, const std::string& button,
                   std::function<void()> onClick) {
        float y = -150 - 80.0f * i;
        Label(parent, title + "Label", title, 36, {-300, y}, {300, 56}, {0.5f, 1}, false)->alignment =
            engine::TextAnchor::MiddleLeft;
        engine::UIText* value = Label(parent, title + "Value", "", 36, {80, y}, {360, 56}, {0.5f, 1}, false);
        value->alignment = engine::TextAnchor::MiddleLeft;
        Button(parent, button, "btn_next", {330, y}, std::move(onClick), {68, 68}, {0.5f, 1});
        return value;
    };
    options->fullscreenText = row(root, 0, "FULLSCREEN", "Fullscreen", [options] { options->ToggleFullscreen(); });
    engine::GameObject* keys = group("KeyboardRows");
    int i = 1;
    for (const char* button : OptionsPanel::kButtons) {
        std::string name = button, title;
        for (char c : name) title += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        options->keyTexts[name] = row(keys, i++, title, "Key" + name, [options, name] { options->ChangeKey(name); });
    }
    options->noticeText = Label(keys, "Notice", "", 32, {0, -150 - 80.0f * i}, {900, 56}, {0.5f, 1}, false);
    Button(keys, "DefaultKeys", "btn_replay", {-90, 70}, [options] { options->DefaultKeys(); }, {96, 96}, {1, 0});
    engine::GameObject* touch = group("TouchRows");
    options->soundText = row(touch, 1, "SOUND", "SoundOption", [options] { options->ToggleSound(); });
    options->touchSizeText = row(touch, 2, "BUTTONS", "ButtonSize", [options] { options->ToggleTouchSize(); });
    options->leftHandedText = row(touch, 3, "LEFT-HANDED", "LeftHanded", [options] { options->ToggleLeftHanded(); });
    options->keyboardRows.emplace_back(keys);
    options->touchRows.emplace_back(touch);
    Button(root, "Back", "btn_home", {90, 70}, [options] { options->Hide(); }, {96, 96}, {0, 0}).cancel = true;
    root->SetActive(false);
    return options;
}

// The red X sits where a thumb rests: the game ends only when the player says so.
void BuildQuitQuestion(engine::GameObject* canvas, HomeManager* home) {
    engine::GameObject* mask = Mask(canvas, "QuitQuestion");
    engine::GameObject* dialog = Dialog(mask, "QuitDialog", "QUIT THE GAME?", {600, 340});
    dialog->SetActive(true);
    Button(dialog, "QuitNo", "btn_back", {-130, 110}, [home] { home->CancelQuit(); }, {88, 88}, {0.5f, 0}).cancel = true;
    Label(dialog, "QuitNoLabel", "NO", 26, {-130, 46}, {200, 36}, {0.5f, 0});
    Button(dialog, "QuitYes", "btn_close", {130, 110}, [home] { home->QuitGame(); }, {88, 88}, {0.5f, 0});
    Label(dialog, "QuitYesLabel", "YES", 26, {130, 46}, {200, 36}, {0.5f, 0});
    mask->SetActive(false);
    home->quitDialog = mask;
}

void BuildPrivacy(engine::GameObject* canvas) {
    auto* privacy = canvas->AddComponent<PrivacyController>();
    engine::GameObject* mask = Mask(canvas, "Privacy");
    engine::GameObject* dialog = Dialog(mask, "PrivacyDialog", "PRIVACY", {760, 440});
    dialog->SetActive(true);
    const char* lines[] = {"The game may count which levels are played,", "to make them better. Nothing else is kept.",
                           "The opt-out page tells how to switch it off."};
    for (int i = 0; i < 3; ++i)
        Label(dialog, "Line" + std::to_string(i + 1), lines[i], 28, {0, -130 - 40.0f * i}, {700, 40}, {0.5f, 1});
    Button(dialog, "OptOut", "btn_next", {-160, 110}, [privacy] { privacy->OpenPrivacyPage(); }, {88, 88}, {0.5f, 0});
    Label(dialog, "OptOutLabel", "OPT OUT", 26, {-160, 46}, {200, 36}, {0.5f, 0});
    Button(dialog, "Agree", "btn_play", {160, 110}, [privacy] { privacy->AgreeAgreement(); }, {88, 88}, {0.5f, 0});
    Label(dialog, "AgreeLabel", "AGREE", 26, {160, 46}, {200, 36}, {0.5f, 0});
    mask->SetActive(true);
    privacy->privacyDialog = mask;
}

}  // namespace

void BuildHomeScene(engine::Scene& scene) {
    scene.Instantiate(AudioManagerTemplate(), {0, 0, 0});
    KeepAdsControl(scene);
    engine::GameObject* canvas = ScreenCanvas(scene, "Home", 0);
    auto* home = canvas->AddComponent<HomeManager>();

    engine::GameObject* background = scene.CreateObject("Background", canvas);
    background->AddComponent<engine::RectTransform>()->Stretch();
    auto* picture = background->AddComponent<engine::UIImage>();
    picture->raycastTarget = false;
    if (auto texture = engine::Texture::Load(scene.engine().resources().Path("backgrounds/bg_forest_far.png")))
        picture->sprite = engine::Sprite::FromTexture(texture);
    Picture(canvas, "Logo", "logo", {0, -170}, {720, 150}, {0.5f, 1});

    Button(canvas, "Play", "btn_play", {0, -30}, [home] { home->ShowLevelPanel(); }, {150, 150});
    engine::UIButton& sound = Button(canvas, "Sound", "btn_sound_on", {90, 80}, [home] { home->ToggleSound(); },
                                     {96, 96}, {0, 0});
    home->soundImage = sound.gameObject().GetComponent<engine::UIImage>();
    home->soundOn = UiFrame("btn_sound_on");
    home->soundOff = UiFrame("btn_sound_off");
    home->soundText = Label(canvas, "SoundText", "ON", 36, {190, 80}, {100, 48}, {0, 0}, false);
    engine::UIButton& optionsButton = Button(canvas, "Options", "btn_options", {330, 80}, nullptr, {96, 96}, {0, 0});
    Button(canvas, "Quit", "btn_close", {-90, 80}, [home] { home->AskQuit(); }, {96, 96}, {1, 0});

    // Later objects draw over earlier ones: the panels cover the home buttons, the privacy dialog everything.
    BuildLevelPanel(canvas, home);
    OptionsPanel* options = BuildOptions(canvas);
    optionsButton.onClick = [options] { options->Show(); };
    BuildQuitQuestion(canvas, home);
    BuildPrivacy(canvas);
}

namespace {
LevelPanel* ShownPanel() {
    HomeManager* home = HomeManager::Current();
    engine::GameObject* panel = home ? home->levelPanel.get() : nullptr;
    return panel ? panel->GetComponent<LevelPanel>() : nullptr;
}
}  // namespace

void RegisterHomeReport() {
    // The options screen's fullscreen label as shown (null while the screen is closed).
    engine::StateReport::Add("fullscreenLabel", [](engine::JsonWriter& w) {
        HomeManager* home = HomeManager::Current();
        OptionsPanel* options = home ? home->scene().FindComponent<OptionsPanel>() : nullptr;
        engine::UIText* label = options ? options->fullscreenText.get() : nullptr;
        if (label) w.String(label->text);
        else w.Null();
    });
    engine::StateReport::Add("page", [](engine::JsonWriter& w) {
        if (LevelPanel* panel = ShownPanel()) w.Int(panel->panelIndex + 1);
        else w.Null();
    });
    engine::StateReport::Add("levels", [](engine::JsonWriter& w) {
        LevelPanel* panel = ShownPanel();
        if (!panel) {
            w.Null();
            return;
        }
        w.BeginArray();
        for (size_t slot = 1; slot <= panel->_itemList.size(); ++slot) {
            int n = static_cast<int>(slot) + LevelPanel::kPageStride * panel->panelIndex;
            bool open = panel->Unlocked(n);
            w.BeginObject();
            w.Field("n", n).Field("unlocked", open);
            w.Field("stars", open ? engine::SettingsStore::Instance().GetInt("Star" + std::to_string(n)) : 0);
            w.EndObject();
        }
        w.EndArray();
    });
}

}  // namespace game::content

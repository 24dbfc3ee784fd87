/*
 * Builds the home screen from code on one canvas and adds its fields to the state report.
 * HomeManager sits on the canvas; the build functions add the level grid, the options, the quit
 * question and the privacy dialog as children and store pointers to them in the components that
 * run them. Buttons reach those components through captured raw pointers, so the components have
 * to live as long as the buttons. The report callbacks keep no pointers and look the home screen
 * up again when they run.
 */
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

// The grid has 5 * 4 = 20 slots, while page numbers are worked out with LevelPanel::kPageStride.
// Change the two together, or pages would repeat or skip levels.
constexpr int kColumns = 5, kRows = 4;  // 20 level buttons a page
constexpr float kCell = 130;

// One page for every 20 shipped maps.
int LastPageIndex(engine::Engine& engine) {
    // Counts up from map 1 and stops at the first number without a map, so maps behind a gap are
    // not counted.
    int maps = 0;
    while (LevelPanel::MapExists(engine, maps + 1)) ++maps;
    // The index starts at 0. With a stride of 20, 20 maps give 19 / 20 = 0 and 21 maps give 20 /
    // 20 = 1, so a full page does not open an empty one after it.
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
        // Slots count from 1, row by row: slot 7 gives 6 % 5 = column 1 and 6 / 5 = row 1.
        int column = (slot - 1) % kColumns, row = (slot - 1) / kColumns;
        // Centres the grid on the panel, 10 units low. Slot 1 lands at (-2 * 130, 1.5 * 130 - 10)
        // = (-260, 185) and slot 20 at (260, -205).
        engine::Vector2 at{(column - (kColumns - 1) / 2.0f) * kCell, ((kRows - 1) / 2.0f - row) * kCell - 10};
        // The handler passes the slot on the page, not a level number; the "levels" report below
        // shows how a slot and panelIndex make one.
        engine::UIButton& button = Button(root, "Level" + std::to_string(slot), "level_open", at,
                                          [panel, slot] { panel->LoadLevel(slot); }, {110, 110});
        engine::GameObject* item = &button.gameObject();
        item->GetComponent<engine::UIImage>()->preserveAspect = false;
        Label(item, "Text", std::to_string(slot), 44, {0, 8}, {100, 56}, {0.5f, 0.5f})->raycastTarget = false;
        engine::UIImage* star = Picture(item, "Star", "stars_0", {0, -34}, {96, 34});
        star->SetEnabled(false);
        // Kept in slot order, index 0 for slot 1. The report relies on this to number the levels.
        panel->_itemList.emplace_back(item);
    }
    panel->maxPanelIndex = LastPageIndex(scene.engine());
    // The page arrows flank the grid sideways and sit under it upright, where the width runs out.
    const engine::Vector2 middle{0.5f, 0.5f};
    const float pageRow = -(kRows / 2.0f) * kCell - 10 - 80;
    Button(root, "PrevPage", "btn_back", {-440, -10}, [panel] { panel->PrePanel(); })
        .gameObject().GetComponent<engine::RectTransform>()->Upright(middle, {-200, pageRow});
    panel->pageText = Label(root, "Page", "1/1", 40, {0, 60}, {200, 56}, {0.5f, 0}, false);
    panel->pageText->gameObject().GetComponent<engine::RectTransform>()->Upright(middle, {0, pageRow});
    Button(root, "NextPage", "btn_next", {440, -10}, [panel] { panel->NextPanel(); })
        .gameObject().GetComponent<engine::RectTransform>()->Upright(middle, {200, pageRow});
    Button(root, "Back", "btn_home", {90, 70}, [home] { home->BackToHome(); }, {kThumb, kThumb}, {0, 0}).cancel =
        true;
    engine::UIText* loading = Label(root, "Loading", "LOADING...", 56, {0, 0}, {600, 80}, {0.5f, 0.5f}, false);
    loading->gameObject().SetActive(false);
    panel->loading = &loading->gameObject();
    root->SetActive(false);
}

// Builds the hidden options panel and returns its component, because the button that opens it was
// made earlier and still needs its handler.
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
    // A row fits 680 of the 720 units upright: the name, what it is now and the button that changes
    // it. Touch rows take a thumb's button; the key rows, for a keyboard and a mouse, are closer
    // together, with short names and long values ("Left Shift, X, J").
    auto row = [&](engine::GameObject* parent, float y, const std::string& title, const std::string& button,
                   float buttonSize, std::function<void()> onClick) {
        // The button size tells the two kinds of row apart: below kThumb the title gets 180 units,
        // otherwise 320. Rows run from -340 to 340 about the middle.
        const float left = -340, valueEnd = 230, labelWidth = buttonSize < kThumb ? 180 : 320;
        Label(parent, title + "Label", title, 36, {left + labelWidth / 2, y}, {labelWidth, 56}, {0.5f, 1}, false)
            ->alignment = engine::TextAnchor::MiddleLeft;
        // The value fills what the title leaves: a key row has -150 to 230, 380 units wide, a
        // touch row -10 to 230, 240 wide.
        const float valueStart = left + labelWidth + 10;
        engine::UIText* value = Label(parent, title + "Value", "", 36, {(valueStart + valueEnd) / 2, y},
                                      {valueEnd - valueStart, 56}, {0.5f, 1}, false);
        value->alignment = engine::TextAnchor::MiddleLeft;
        Button(parent, button, "btn_next", {290, y}, std::move(onClick), {buttonSize, buttonSize}, {0.5f, 1});
        return value;
    };
    // The key rows start at -262 and the touch rows at -290, so both groups use the same part of
    // the panel and must not be shown at once.
    const float firstRow = -170, touchRowStep = 120, keyRowStep = 76, firstKeyRow = firstRow - 92;
    options->fullscreenText =
        row(root, firstRow, "FULLSCREEN", "Fullscreen", kThumb, [options] { options->ToggleFullscreen(); });
    engine::GameObject* keys = group("KeyboardRows");
    float y = firstKeyRow;
    // A name from kButtons is the key into keyTexts, the argument of ChangeKey and, in capitals,
    // the title. A new entry there gets its row here without further work.
    for (const char* button : OptionsPanel::kButtons) {
        std::string name = button, title;
        for (char c : name) title += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        // The lambda copies the name: the string is gone after this turn of the loop, long before
        // a click.
        options->keyTexts[name] = row(keys, y, title, "Key" + name, 68, [options, name] { options->ChangeKey(name); });
        y -= keyRowStep;
    }
    // After the loop y is one step below the last key row, so the notice moves down by itself when
    // a button is added.
    options->noticeText = Label(keys, "Notice", "", 32, {0, y}, {700, 56}, {0.5f, 1}, false);
    Button(keys, "DefaultKeys", "btn_replay", {-90, 70}, [options] { options->DefaultKeys(); }, {kThumb, kThumb},
           {1, 0});
    engine::GameObject* touch = group("TouchRows");
    options->soundText = row(touch, firstRow - touchRowStep, "SOUND", "SoundOption", kThumb,
                             [options] { options->ToggleSound(); });
    options->touchSizeText = row(touch, firstRow - 2 * touchRowStep, "BUTTONS", "ButtonSize", kThumb,
                                 [options] { options->ToggleTouchSize(); });
    options->leftHandedText = row(touch, firstRow - 3 * touchRowStep, "LEFT-HANDED", "LeftHanded", kThumb,
                                  [options] { options->ToggleLeftHanded(); });
    options->keyboardRows.emplace_back(keys);
    options->touchRows.emplace_back(touch);
    Button(root, "Back", "btn_home", {90, 70}, [options] { options->Hide(); }, {kThumb, kThumb}, {0, 0}).cancel = true;
    root->SetActive(false);
    return options;
}

// The red X sits where a thumb rests: the game ends only when the player says so.
void BuildQuitQuestion(engine::GameObject* canvas, HomeManager* home) {
    engine::GameObject* mask = Mask(canvas, "QuitQuestion");
    engine::GameObject* dialog = Dialog(mask, "QuitDialog", "QUIT THE GAME?", {600, 340});
    // The dialog stays active and the mask alone decides whether both are seen, which is why
    // HomeManager gets the mask below.
    dialog->SetActive(true);
    Button(dialog, "QuitNo", "btn_back", {-130, 120}, [home] { home->CancelQuit(); }, {kThumb, kThumb}, {0.5f, 0})
        .cancel = true;
    Label(dialog, "QuitNoLabel", "NO", 26, {-130, 46}, {200, 36}, {0.5f, 0});
    Button(dialog, "QuitYes", "btn_close", {130, 120}, [home] { home->QuitGame(); }, {kThumb, kThumb}, {0.5f, 0});
    Label(dialog, "QuitYesLabel", "YES", 26, {130, 46}, {200, 36}, {0.5f, 0});
    mask->SetActive(false);
    home->quitDialog = mask;
}

// The controller sits on the canvas rather than in the dialog, so hiding the mask does not switch
// it off.
void BuildPrivacy(engine::GameObject* canvas) {
    auto* privacy = canvas->AddComponent<PrivacyController>();
    engine::GameObject* mask = Mask(canvas, "Privacy");
    engine::GameObject* dialog = Dialog(mask, "PrivacyDialog", "PRIVACY", {680, 480});
    dialog->SetActive(true);
    // Short lines: they fit the dialog upright too.
    const char* lines[] = {"The game may count which levels", "are played, to make them better.",
                           "Nothing else is kept. The opt-out", "page tells how to switch it off."};
    for (int i = 0; i < 4; ++i)
        Label(dialog, "Line" + std::to_string(i + 1), lines[i], 28, {0, -120 - 40.0f * i}, {640, 40}, {0.5f, 1});
    Button(dialog, "OptOut", "btn_next", {-160, 120}, [privacy] { privacy->OpenPrivacyPage(); }, {kThumb, kThumb},
           {0.5f, 0});
    Label(dialog, "OptOutLabel", "OPT OUT", 26, {-160, 46}, {200, 36}, {0.5f, 0});
    Button(dialog, "Agree", "btn_play", {160, 120}, [privacy] { privacy->AgreeAgreement(); }, {kThumb, kThumb},
           {0.5f, 0});
    Label(dialog, "AgreeLabel", "AGREE", 26, {160, 46}, {200, 36}, {0.5f, 0});
    // Unlike the other panels this one starts visible; the controller gets the mask and with it
    // the means to hide it.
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
    // Without the image file the sprite stays unset and the rest of the screen is still built.
    if (auto texture = engine::Texture::Load(scene.engine().resources().Path("backgrounds/bg_forest_far.png")))
        picture->sprite = engine::Sprite::FromTexture(texture);
    Picture(canvas, "Logo", "logo", {0, -170}, {680, 142}, {0.5f, 1});

    Button(canvas, "Play", "btn_play", {0, -30}, [home] { home->ShowLevelPanel(); }, {150, 150});
    engine::UIButton& sound = Button(canvas, "Sound", "btn_sound_on", {90, 80}, [home] { home->ToggleSound(); },
                                     {kThumb, kThumb}, {0, 0});
    home->soundImage = sound.gameObject().GetComponent<engine::UIImage>();
    home->soundOn = UiFrame("btn_sound_on");
    home->soundOff = UiFrame("btn_sound_off");
    home->soundText = Label(canvas, "SoundText", "ON", 36, {200, 80}, {100, 48}, {0, 0}, false);
    // No handler yet: the options panel it opens is built further down, to keep the drawing order.
    // The handler is set right after BuildOptions.
    engine::UIButton& optionsButton =
        Button(canvas, "Options", "btn_options", {340, 80}, nullptr, {kThumb, kThumb}, {0, 0});
    Button(canvas, "Quit", "btn_close", {-90, 80}, [home] { home->AskQuit(); }, {kThumb, kThumb}, {1, 0});

    // Later objects draw over earlier ones: the panels cover the home buttons, the privacy dialog everything.
    BuildLevelPanel(canvas, home);
    OptionsPanel* options = BuildOptions(canvas);
    optionsButton.onClick = [options] { options->Show(); };
    BuildQuitQuestion(canvas, home);
    BuildPrivacy(canvas);
}

namespace {
// Null when there is no home screen or it has no level panel. It does not check whether the panel
// is active, so a hidden one is returned too.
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
            // With a stride of 20, slot 3 on the page with index 1 is level 23. All slots are
            // listed, also those past the last map.
            int n = static_cast<int>(slot) + LevelPanel::kPageStride * panel->panelIndex;
            bool open = panel->Unlocked(n);
            w.BeginObject();
            w.Field("n", n).Field("unlocked", open);
            // A locked level reports 0 stars and its stored entry is not read.
            w.Field("stars", open ? engine::SettingsStore::Instance().GetInt("Star" + std::to_string(n)) : 0);
            w.EndObject();
        }
        w.EndArray();
    });
}

}  // namespace game::content

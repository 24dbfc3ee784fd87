/*
 * Lays out the play scene's overlay: the HUD, its dialogs and the intro, on three canvases whose
 * sort orders stack them. UIManager sits on the HUD canvas and is the hub: the build functions
 * store labels, pictures and panels in its fields, and the button handlers call back into it
 * through a captured pointer. The dialogs share one mask on a canvas of their own. The report
 * callbacks capture nothing; they look up the current objects when they run, so they also work
 * while no HUD exists.
 */
#include "content/HudLayout.h"

#include <algorithm>
#include <string>

#include "ads/AdsControl.h"
#include "content/UiKit.h"
#include "platform/ads/AdsStandIn.h"
#include "platform/core/Engine.h"
#include "platform/core/StateReport.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/input/VirtualInput.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIGraphic.h"
#include "ui/GameEndPanel.h"
#include "ui/OpenGame.h"
#include "ui/TouchButtons.h"
#include "ui/UIManager.h"

namespace game::content {

namespace {

constexpr int kHudOrder = 20;    // above the touch buttons
constexpr int kIntroOrder = 30;  // above the HUD
constexpr int kDialogOrder = 40;  // above the intro: a pause during the intro is seen
constexpr float kRowY = -100;    // the HUD row sits below where the banner appears
constexpr int kCoinToRetrieve = 50;
constexpr float kTimeMax = 300;

const engine::Vector2 kTopLeft{0, 1}, kTop{0.5f, 1}, kTopRight{1, 1};
// Offsets from the dialog's top centre, where these buttons are anchored, so -300 is 300 units
// down.
const engine::Vector2 kRowLeft{-150, -300}, kRowMiddle{0, -300}, kRowRight{150, -300};  // dialog buttons

}  // namespace

static engine::GameObject* BuildEndPanel(engine::GameObject* mask, UIManager* hud);

void BuildHud(engine::Scene& scene) {
    // Laid out to fit 720 units wide, so it keeps its size on a phone held upright.
    engine::GameObject* canvas = ScreenCanvas(scene, "HUD", kHudOrder);
    auto* hud = canvas->AddComponent<UIManager>();
    hud->timeMax = kTimeMax;
    hud->coinToRetrieve = kCoinToRetrieve;
    for (int i = 0; i < 3; ++i)
        hud->heart[static_cast<size_t>(i)] =
            &Picture(canvas, "Heart" + std::to_string(i), "heart_full", {50 + 48.0f * i, kRowY}, {44, 44}, kTopLeft)
                 ->gameObject();
    // Ordered by how full the heart is, from one third to full; there is no picture for an empty
    // heart.
    hud->heartSpr = {UiFrame("heart_one_third"), UiFrame("heart_two_thirds"), UiFrame("heart_full")};
    Picture(canvas, "CoinIcon", "coin_icon", {230, kRowY}, {44, 44}, kTopLeft);
    hud->coinValueText = OverTheLevel(Label(canvas, "Coins", "0", 40, {318, kRowY}, {120, 48}, kTopLeft));
    hud->coinValueText->alignment = engine::TextAnchor::MiddleLeft;
    Picture(canvas, "ClockIcon", "clock_icon", {10, kRowY}, {44, 44}, kTop);
    hud->timerText = OverTheLevel(Label(canvas, "Timer", "0", 40, {90, kRowY}, {120, 48}, kTop));
    // Its keys are the pause key and Start; the d-pad walks and A jumps.
    // Thumb-sized, it still keeps to the HUD's rows (1 to 3 of the map's 18).
    Button(canvas, "Pause", "btn_pause", {-70, kRowY}, [hud] { hud->Pause(); }, {kThumb, kThumb}, kTopRight).keyFocus =
        false;

    // All dialogs of the scene are children of this mask, so it has to be active for any of them
    // to be seen.
    engine::GameObject* mask = Mask(ScreenCanvas(scene, "Dialogs", kDialogOrder), "Mask");
    hud->maskPanel = mask;

    engine::GameObject* pause = Dialog(mask, "PausePanel", "PAUSED");
    Button(pause, "Home", "btn_home", kRowLeft, [hud] { hud->QuitToHome(); }, {kThumb, kThumb}, kTop);
    Button(pause, "Replay", "btn_replay", kRowMiddle, [hud] { hud->Replay(); }, {kThumb, kThumb}, kTop);
    // One button of each dialog carries the cancel mark; here it is the one that returns to the
    // game.
    Button(pause, "Resume", "btn_play", kRowRight, [hud] { hud->Resume(); }, {kThumb, kThumb}, kTop).cancel = true;
    hud->pausePanel = pause;

    engine::GameObject* retrieve = Dialog(mask, "RetrievePanel", "CONTINUE?");
    // The text is made from the same constant that the HUD holds as its price, so the two cannot
    // drift apart.
    Label(retrieve, "Price", std::to_string(kCoinToRetrieve) + " coins for one more try", 32, {0, -150}, {540, 48},
          kTop);
    Button(retrieve, "GiveUp", "btn_close", kRowLeft, [hud] { hud->ShowGameOver(); }, {kThumb, kThumb}, kTop).cancel = true;
    Button(retrieve, "Continue", "btn_continue", kRowRight, [hud] { hud->Retrieve(); }, {kThumb, kThumb}, kTop);
    hud->retrievePanel = retrieve;

    engine::GameObject* over = Dialog(mask, "GameOverPanel", "GAME OVER");
    Button(over, "Home", "btn_home", kRowLeft, [hud] { hud->Back(); }, {kThumb, kThumb}, kTop).cancel = true;
    Button(over, "Replay", "btn_replay", kRowRight, [hud] { hud->Replay(); }, {kThumb, kThumb}, kTop);
    hud->gameOverPanel = over;

    engine::GameObject* clear = Dialog(mask, "LevelClearPanel", "LEVEL CLEAR!");
    hud->starImg = Picture(clear, "Stars", "stars_3", {0, -140}, {224, 80}, kTop);
    // The index is the stars minus one: 0 for one star, 2 for three. The closing screen's starBg
    // differs: its index is the star count itself, with an entry for zero.
    for (int i = 0; i < 3; ++i) hud->starSpr[static_cast<size_t>(i)] = UiFrame("stars_" + std::to_string(i + 1));
    Picture(clear, "CoinIcon", "coin_icon", {-40, -215}, {44, 44}, kTop);
    hud->coinResultValue = Label(clear, "CoinTotal", "0", 40, {40, -215}, {120, 48}, kTop);
    hud->coinResultValue->alignment = engine::TextAnchor::MiddleLeft;
    Button(clear, "Home", "btn_home", kRowLeft, [hud] { hud->Back(); }, {kThumb, kThumb}, kTop).cancel = true;
    Button(clear, "Replay", "btn_replay", kRowMiddle, [hud] { hud->Replay(); }, {kThumb, kThumb}, kTop);
    Button(clear, "Next", "btn_next", kRowRight, [hud] { hud->NextLevel(); }, {kThumb, kThumb}, kTop);
    hud->levelClearPanel = clear;

    hud->endPanel = BuildEndPanel(mask, hud);
}

// The closing screen: a cell per shipped level (its number over its stars), ten to a row, the star
// total, and home.
static engine::GameObject* BuildEndPanel(engine::GameObject* mask, UIManager* hud) {
    // The grid has a fixed width and a limited height: more rows make the cells lower and shrink
    // their contents by the same factor.
    engine::GameObject* end = Dialog(mask, "EndPanel", "THE CASTLE IS YOURS!", {1160, 640});
    auto* panel = end->AddComponent<GameEndPanel>();
    panel->starBg[0] = UiFrame("stars_0");
    for (int i = 1; i <= 3; ++i) panel->starBg[static_cast<size_t>(i)] = UiFrame("stars_" + std::to_string(i));
    panel->totalText = Label(end, "StarTotal", "", 40, {0, -125}, {600, 52}, kTop);
    const int levels = GameEndPanel::ShippedLevels(end->scene().engine());
    constexpr int kColumns = 10;
    constexpr float kCellWidth = 108, kGridMiddle = -300, kGridHeight = 330;
    // Rounds up: 25 levels give 34 / 10 = 3 rows, and no levels give none.
    const int rows = (levels + kColumns - 1) / kColumns;
    // Rows are 110 high until they no longer fit in 330: three rows keep 110, four get 330 / 4 =
    // 82.5 and a scale of 0.75. The test avoids a division by zero when there are no levels.
    const float rowHeight = rows > 0 ? std::min(110.0f, kGridHeight / static_cast<float>(rows)) : 0;
    const float scale = rowHeight / 110.0f;
    // Centres the rows on kGridMiddle: three rows of 110 sit at -190, -300 and -410.
    const float gridTop = kGridMiddle + static_cast<float>(rows - 1) * rowHeight / 2;
    for (int i = 0; i < levels; ++i) {
        int column = i % kColumns, row = i / kColumns;
        // Half of the nine steps lies on either side: column 0 is at -4.5 * 108 = -486, column 9
        // at 486.
        float x = (static_cast<float>(column) - (kColumns - 1) / 2.0f) * kCellWidth;
        float y = gridTop - static_cast<float>(row) * rowHeight;
        std::string n = std::to_string(i + 1);
        Label(end, "Level" + n, n, 40 * scale, {x, y}, {100, 48 * scale}, kTop);
        // Stored in level order, index 0 for level 1; each picture starts out as stars_0.
        panel->levels.emplace_back(Picture(end, "Stars" + n, "stars_0", {x, y - 48 * scale}, {96 * scale, 34 * scale}, kTop));
    }
    Button(end, "Home", "btn_home", {0, -545}, [hud] { hud->Back(); }, {96, 96}, kTop).cancel = true;
    return end;
}

// Covers the level with two curtains and gives OpenGame the pieces it works with: both rects, the
// text and the input component to hold.
void BuildIntro(engine::Scene& scene, engine::Component* playerInput) {
    engine::GameObject* canvas = ScreenCanvas(scene, "Intro", kIntroOrder);
    auto* intro = canvas->AddComponent<OpenGame>();
    intro->_time = 0.5f;
    intro->heldInput = playerInput;
    auto curtain = [&](const char* name, engine::Vector2 anchorMin, engine::Vector2 anchorMax) {
        engine::GameObject* o = scene.CreateObject(name, canvas);
        auto* rect = o->AddComponent<engine::RectTransform>();
        // With stretched anchors a size of zero adds nothing, so the curtain fills exactly the
        // part between its anchors.
        rect->Anchor(anchorMin, anchorMax).Size({0, 0});
        auto* panel = o->AddComponent<engine::UIPanel>();
        panel->color = {0.17f, 0.13f, 0.25f, 1};
        panel->raycastTarget = false;  // the pause button stays usable behind the intro
        return rect;
    };
    intro->_top = curtain("Top", {0, 0.5f}, {1, 1});
    intro->_bottom = curtain("Bottom", {0, 0}, {1, 0.5f});
    // Made after the curtains, so it is drawn over them.
    intro->levelText = Label(canvas, "LevelText", "", 64, {0, 0}, {700, 90}, {0.5f, 0.5f}, false);
}

void RegisterHudReport() {
    // What the main camera shows, in world units; `top` is the upper edge's y.
    engine::StateReport::Add("view", [](engine::JsonWriter& w) {
        engine::Camera* camera = engine::Camera::main();
        if (!camera) {
            w.Null();
            return;
        }
        // World y points up, so r.y is the lower edge and the top is r.y + r.height.
        engine::Rect r = camera->ViewRect();
        w.BeginObject().Field("left", r.x).Field("top", r.y + r.height).Field("width", r.width);
        w.Field("height", r.height).EndObject();
    });
    // The touch buttons as laid out for this screen, shown or not, in fractions of the screen.
    engine::StateReport::Add("touch", [](engine::JsonWriter& w) {
        auto& touch = engine::Engine::Current().GetSystem<engine::VirtualInput>().touch();
        // Lays out the live touch zones for the current screen size before reading them, so the
        // list does not depend on whether the buttons were ever shown.
        TouchButtons::LayOut(touch, engine::Screen::width(), engine::Screen::height());
        w.BeginArray();
        for (const engine::TouchZone& z : touch.zones()) {
            w.BeginObject().Field("name", z.id).Field("left", z.rect.x).Field("top", z.rect.y);
            w.Field("width", z.rect.width).Field("height", z.rect.height).EndObject();
        }
        w.EndArray();
    });
    engine::StateReport::Add("timer", [](engine::JsonWriter& w) {
        if (UIManager* hud = UIManager::Current()) w.Double(hud->currentTimer);
        else w.Null();
    });
    engine::StateReport::Add("gameOver", [](engine::JsonWriter& w) {
        UIManager* hud = UIManager::Current();
        std::string open = hud ? hud->dialog() : "";
        // dialog() names the open dialog and is empty when none is. The offer to continue counts
        // as game over too.
        w.Bool(open == "gameOver" || open == "retrieve");
    });
    engine::StateReport::Add("cleared", [](engine::JsonWriter& w) {
        UIManager* hud = UIManager::Current();
        w.Bool(hud && hud->cleared());
    });
    engine::StateReport::Add("stars", [](engine::JsonWriter& w) { w.Int(UIManager::stars()); });
    engine::StateReport::Add("dialog", [](engine::JsonWriter& w) {
        UIManager* hud = UIManager::Current();
        std::string open = hud ? hud->dialog() : "";
        if (open.empty()) w.Null();
        else w.String(open);
    });
    engine::StateReport::Add("ads", [](engine::JsonWriter& w) {
        // FindSystem may give null in a run without this system; the fields then read false and 0.
        auto* ads = engine::Engine::Current().FindSystem<engine::ads::AdsStandIn>();
        w.BeginObject();
        w.Field("bannerShown", ads && ads->bannerShown());
        w.Field("interstitialsShown", ads ? ads->interstitialsShown() : 0);
        w.EndObject();
    });
}

void KeepAdsControl(engine::Scene& scene) {
    // Both scenes call this, so the search comes first: a holder is made only when none is found.
    if (!AdsControl::Find(scene)) scene.CreateObject("AdsControl")->AddComponent<AdsControl>();
}

}  // namespace game::content

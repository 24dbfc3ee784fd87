#include "ui/UIManager.h"

#include <algorithm>
#include <cmath>

#include "ads/AdsControl.h"
#include "common/AudioManager.h"
#include "common/GameManager.h"
#include "level/LevelLoad.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/input/VirtualInput.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIGraphic.h"
#include "session/LevelManager.h"
#include "ui/LevelPanel.h"
#include "ui/SavedProgress.h"

namespace game {

namespace {

// Rounding up shows 0.2 s left as 1, so the display reaches 0 only when the time is really used
// up.
int WholeSecondsUp(float seconds) { return static_cast<int>(std::ceil(seconds)); }

void SetText(const engine::Ref<engine::UIText>& label, int value) {
    if (engine::UIText* t = label.get()) t->text = std::to_string(value);
}

void UnmuteMusic() {
    if (AudioManager* audio = AudioManager::Instance()) audio->UnmuteMusic();
}

void PauseMusic(bool paused) {
    if (AudioManager* audio = AudioManager::Instance()) audio->PauseMusic(paused);
}

void ShowBanner(engine::Scene& scene) {
    if (AdsControl* ads = AdsControl::Find(scene)) ads->adsManager->adsBanner->ShowBanner();
}

}  // namespace

void UIManager::Awake() {
    GameManager::_UIManager = this;
    current_ = this;
}

void UIManager::Start() {
    // Each map carries its own limit; a scene without a level keeps the template's.
    if (LevelLoad* level = GameManager::_levelLoad.get()) timeMax = static_cast<float>(level->timeLimit);
    currentTimer = timeMax;
    SetText(coinValueText, GameManager::_gotCoin);
    UnmuteMusic();
    focusLossesSeen_ = scene().engine().GetSystem<engine::VirtualInput>().focusLosses();
}

void UIManager::Update() {
    if (WholeSecondsUp(currentTimer) >= 1) {
        currentTimer -= scene().engine().time().deltaTime();
        // The clamp matters after a long frame only: ceil(-0.3) is already 0, but ceil(-1.2) is
        // -1.
        SetText(timerText, std::max(0, WholeSecondsUp(currentTimer)));
    }
    // Once the castle gate has started the clear, running out of time no longer ends the level.
    if (WholeSecondsUp(currentTimer) <= 0 && !GameManager::isGameOver && !clearing_) {
        if (AudioManager* audio = AudioManager::Instance()) audio->PlayOutOfTime();
        // Set before the coroutine starts, so the next frame fails the test above and the sequence
        // runs once.
        GameManager::isGameOver = true;
        timedOut_ = true;
        StartCoroutine(GameOver());
    }
    SetText(coinValueText, GameManager::_gotCoin);

    // The pause key opens the pause dialog and closes it again; the window losing the focus (the
    // app going to the background) pauses a running game.
    engine::Engine& engine = scene().engine();
    auto& input = engine.GetSystem<engine::VirtualInput>();
    const engine::EventSystem* events = engine.FindSystem<engine::EventSystem>();
    std::string open = dialog();
    // A press the event system has already used this frame is ignored here, so one key press does
    // not act twice.
    if (input.GetButtonDown("Pause") && !(events && events->keyUsedThisFrame())) {
        if (open.empty()) Pause();
        else if (open == "pause") Resume();
    }
    if (input.focusLosses() != focusLossesSeen_) {
        focusLossesSeen_ = input.focusLosses();
        // Asks dialog() again because the key handling above may have changed it: if the key has
        // just opened the pause dialog, the focus loss adds nothing.
        if (dialog().empty()) Pause();
    }
}

void UIManager::SetHeart(int hearts) {
    for (int i = 0; i < 3; ++i)
        if (engine::GameObject* icon = heart[static_cast<size_t>(i)].get())
            icon->SetActive(hearts >= 1 && hearts <= 3 && i < hearts);
    // A heart lost or given: the one now last is whole (the character comes back at full health).
    hearts_ = hearts;
    heartThirds_ = 3;
    DrawCurrentHeart();
}

void UIManager::ShowHealth(int health, int maxHealth, bool hit) {
    // Thirds rounded up: any health left shows at least a third, a scratch shows nothing gone.
    int thirds = maxHealth > 0 ? (std::max(0, health) * 3 + maxHealth - 1) / maxHealth : 0;
    heartThirds_ = std::min(3, thirds);
    DrawCurrentHeart();
    if (hit && !flashing_ && hearts_ >= 1 && hearts_ <= 3) StartCoroutine(FlashHeart(heart[static_cast<size_t>(hearts_ - 1)]));
}

void UIManager::DrawCurrentHeart() {
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* icon = heart[static_cast<size_t>(i)].get();
        auto* image = icon ? icon->GetComponent<engine::UIImage>() : nullptr;
        if (!image) continue;
        int thirds = i == hearts_ - 1 ? std::max(1, heartThirds_) : 3;
        const engine::Sprite& look = heartSpr[static_cast<size_t>(thirds - 1)];
        if (look.valid()) image->sprite = look;
    }
}

// A short flash of the heart that took the hit: it blinks white and swells, a few times, then
// settles (0.4 s of game time).
engine::Routine UIManager::FlashHeart(engine::Ref<engine::GameObject> icon) {
    ++flashing_;
    auto* rect = icon ? icon->GetComponent<engine::RectTransform>() : nullptr;
    engine::Vector2 size = rect ? rect->sizeDelta : engine::Vector2{};
    for (int i = 0; i < 4; ++i) {
        bool on = i % 2 == 0;
        if (auto* image = icon ? icon->GetComponent<engine::UIImage>() : nullptr)
            image->color = on ? engine::Color{1, 1, 1, 0.45f} : engine::Color::White();
        if (rect) rect->sizeDelta = on ? size * 1.35f : size;
        co_await engine::WaitForSeconds{0.1f};
    }
    if (auto* image = icon ? icon->GetComponent<engine::UIImage>() : nullptr) image->color = engine::Color::White();
    if (rect && icon) rect->sizeDelta = size;
    --flashing_;
}

engine::Routine UIManager::GameOver() {
    // The time running out while the last heart's death routine waits (or the other way round)
    // asks twice: the first one asked is the game over.
    if (gameOverStarted_) co_return;
    gameOverStarted_ = true;
    ++gameOvers_;
    co_await engine::WaitForSeconds{1};
    ShowBanner(scene());
    if (AdsControl* ads = AdsControl::Find(scene())) ads->adsManager->adsInterstitial->ShowInterstitial();
    if (GameManager::_gotCoin < coinToRetrieve) ShowGameOver();
    else ShowRetrieve();
}

void UIManager::LevelClear() {
    if (gameOverStarted_) return;  // the level is lost
    clearing_ = true;
    StartCoroutine(LevelClearIE());
}

engine::Routine UIManager::LevelClearIE() {
    co_await engine::WaitForSeconds{1};
    SetTime(0);
    ShowDialog(levelClearPanel);
    int stars = StarsFor(currentTimer, timeMax);
    if (engine::UIImage* image = starImg.get()) image->sprite = starSpr[static_cast<size_t>(stars - 1)];
    int32_t n = engine::SettingsStore::Instance().GetInt("CurrentLevel");
    SavedProgress::StoreClear(engine::SettingsStore::Instance(), n, stars, GameManager::_gotCoin);
    SetText(coinResultValue, GameManager::_gotCoin);
    stars_ = stars;
    clearedLevel_ = n;
    cleared_ = true;
}

int UIManager::StarsFor(float timeLeft, float limit) {
    if (timeLeft >= 0.75f * limit) return 3;
    if (timeLeft >= 0.5f * limit) return 2;
    return 1;
}

void UIManager::ShowRetrieve() {
    SetTime(0);
    ShowDialog(retrievePanel);
}

void UIManager::ShowGameOver() {
    SetTime(0);
    SetShown(retrievePanel, false);
    ShowDialog(gameOverPanel);
    engine::SettingsStore::Instance().SetInt("Coin", GameManager::_gotCoin);
}

void UIManager::Pause() {
    ShowBanner(scene());
    SetTime(0);
    ShowDialog(pausePanel);
}

void UIManager::Resume() {
    SetTime(1);
    HideDialogs();
}

void UIManager::Retrieve() {
    gameOverStarted_ = false;
    UnmuteMusic();
    if (timedOut_) {
        // Continuing after the time ran out buys the time back; the hearts were not touched.
        timedOut_ = false;
        GameManager::isGameOver = false;
        currentTimer = timeMax;
        GameManager::_heart = std::max(GameManager::_heart, 1);
    } else {
        GameManager::_heart += 1;
    }
    SetHeart(GameManager::_heart);
    GameManager::SpendCoins(coinToRetrieve);
    SetTime(1);
    HideDialogs();
    if (LevelManager* manager = LevelManager::Instance.get()) manager->SpawnPlayer();
}

void UIManager::Replay() {
    SetTime(1);
    // The clear has moved "CurrentLevel" on to the level it unlocked; replay is the one just played.
    if (cleared_) engine::SettingsStore::Instance().SetInt("CurrentLevel", clearedLevel_);
    LoadGameOrHome();
}

void UIManager::Back() {
    SetTime(1);
    scene().engine().LoadScene("Home");
}

void UIManager::QuitToHome() { Back(); }

// Also after clearing an earlier level again, which unlocks nothing: the next is the one after it.
// After the last level (no map beyond it) the closing screen comes instead; its way out is home.
void UIManager::NextLevel() {
    if (cleared_) engine::SettingsStore::Instance().SetInt("CurrentLevel", clearedLevel_ + 1);
    if (cleared_ && endPanel.get() && !LevelPanel::MapExists(scene().engine(), clearedLevel_ + 1)) {
        SetShown(levelClearPanel, false);
        ShowDialog(endPanel);
        return;
    }
    LoadGameOrHome();
}

// "CurrentLevel" names the level to play; after the last shipped level there is no map to load.
void UIManager::LoadGameOrHome() {
    PauseMusic(false);
    engine::Engine& engine = scene().engine();
    int32_t n = engine::SettingsStore::Instance().GetInt("CurrentLevel");
    engine.LoadScene(LevelPanel::MapExists(engine, n) ? "Game" : "Home");
}

std::string UIManager::dialog() const {
    auto shown = [](const engine::Ref<engine::GameObject>& panel) {
        const engine::GameObject* o = panel.get();
        return o && o->activeSelf();
    };
    if (shown(endPanel)) return "end";
    if (shown(levelClearPanel)) return "levelClear";
    if (shown(gameOverPanel)) return "gameOver";
    if (shown(retrievePanel)) return "retrieve";
    if (shown(pausePanel)) return "pause";
    return "";
}

// Every dialog freezes the level; the music is silent while the level stands still.
void UIManager::SetTime(float scale) {
    scene().engine().time().SetTimeScale(scale);
    PauseMusic(scale == 0);
}

void UIManager::ShowDialog(const engine::Ref<engine::GameObject>& panel) {
    SetShown(maskPanel, true);
    SetShown(panel, true);
}

void UIManager::HideDialogs() {
    // Only panels that lead back into play are listed. Pointers keep the braced list from copying
    // the references.
    for (const auto* panel : {&maskPanel, &pausePanel, &retrievePanel})
        SetShown(*panel, false);
}

void UIManager::SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* o = object.get()) o->SetActive(shown);
}

}  // namespace game

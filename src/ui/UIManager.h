#pragma once
// The play scene's HUD: the countdown, the coin counter, the three hearts, the pause dialog, the
// game-over sequence with its offer to continue for coins, and the level-clear dialog that awards
// one to three stars and saves the progress. The public operations without callers in code are
// the handlers of the scene's buttons.
#include <array>
#include <string>

#include "common/Hud.h"
#include "platform/core/EngineLocal.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/render/Sprite.h"

namespace engine {
class UIImage;
class UIText;
}  // namespace engine

namespace game {

class UIManager : public Hud {
public:
    engine::Ref<engine::GameObject> maskPanel;  // behind every dialog
    engine::Ref<engine::GameObject> pausePanel;
    engine::Ref<engine::GameObject> retrievePanel;  // the offer to continue for coins
    engine::Ref<engine::GameObject> gameOverPanel;
    engine::Ref<engine::GameObject> levelClearPanel;
    engine::Ref<engine::GameObject> endPanel;  // after the last level: the stars of all, and home
    engine::Ref<engine::UIText> timerText;
    engine::Ref<engine::UIText> coinValueText;
    float timeMax = 300;  // the level's time limit in seconds: the map's "timeLimit" once the level is built
    float currentTimer = 0;
    std::array<engine::Ref<engine::GameObject>, 3> heart;  // heart icons, entry 0 first
    std::array<engine::Sprite, 3> heartSpr;                 // a heart with one, two and three thirds left
    int coinToRetrieve = 50;                                 // what a continue costs (template value)
    std::array<engine::Sprite, 3> starSpr;                   // pictures for 1, 2 and 3 stars
    engine::Ref<engine::UIImage> starImg;
    engine::Ref<engine::UIText> coinResultValue;

    void Awake() override;
    void Start() override;
    void Update() override;

    void SetHeart(int hearts) override;
    void ShowHealth(int health, int maxHealth, bool hit) override;
    // What the current heart shows: thirds left (0..3), and whether it is flashing from a hit.
    int heartThirds() const { return heartThirds_; }
    bool heartFlashing() const { return flashing_ > 0; }
    engine::Routine GameOver() override;
    void LevelClear() override;
    void ShowRetrieve();
    void ShowGameOver();  // also the way to decline the continue

    // Buttons.
    void Pause();
    void Resume();
    void Retrieve();
    void Replay();
    void Back();
    void QuitToHome();
    void NextLevel();

    // Stars of a clear with `timeLeft` seconds of `timeMax` left: 3 from three quarters, 2 from half, else 1.
    static int StarsFor(float timeLeft, float timeMax);

    // For the run's summary: the dialog open now ("pause", "retrieve", "gameOver", "levelClear", "end")
    // or empty, and the stars of the run's last clear (0 before any).
    std::string dialog() const;
    static int stars() { return stars_; }
    bool cleared() const { return cleared_; }
    bool gameOverStarted() const override { return gameOverStarted_; }
    int gameOversStarted() const override { return gameOvers_; }
    static UIManager* Current() { return current_.get(); }

private:
    engine::Routine LevelClearIE();
    void SetTime(float scale);
    void ShowDialog(const engine::Ref<engine::GameObject>& panel);
    void HideDialogs();
    void LoadGameOrHome();
    static void SetShown(const engine::Ref<engine::GameObject>& object, bool shown);
    void DrawCurrentHeart();
    engine::Routine FlashHeart(engine::Ref<engine::GameObject> icon);

    int hearts_ = 3;
    int heartThirds_ = 3;
    int flashing_ = 0;  // flash routines running

    inline static engine::EngineLocal<int> lastStars_{0};
    inline static int& stars_ = lastStars_.value;  // of the last clear in this run
    bool cleared_ = false;
    int32_t clearedLevel_ = 0;
    bool timedOut_ = false;
    bool clearing_ = false;
    bool gameOverStarted_ = false;
    int gameOvers_ = 0;
    unsigned focusLossesSeen_ = 0;
    inline static engine::EngineLocal<engine::Ref<UIManager>> registered_;
    inline static engine::Ref<UIManager>& current_ = registered_.value;
};

}  // namespace game

#pragma once
// Frame time, the game clock, the fixed physics step and the global time scale.

namespace engine {

class Time {
public:
    // Seconds of game time of this frame; inside a fixed step, the fixed step length.
    float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    double time() const { return time_; }                  // game clock, scaled
    double unscaledTime() const { return unscaledTime_; }  // real seconds since start
    double fixedTime() const { return fixedTime_; }
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    void SetFixedDeltaTime(float seconds) { fixedDeltaTime_ = seconds > 0.0001f ? seconds : 0.0001f; }
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    int targetFrameRate() const { return targetFrameRate_; }  // -1: as fast as the display allows
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    int maxFixedStepsPerFrame() const { return maxFixedStepsPerFrame_; }
    void SetMaxFixedStepsPerFrame(int n) { maxFixedStepsPerFrame_ = n < 1 ? 1 : n; }
    unsigned long long frameCount() const { return frameCount_; }
    bool inFixedStep() const { return inFixedStep_; }
    // How far game time has gone past the last fixed step, in steps (0..1): the blend of the
    // drawn poses between that step's start and end.
    float interpolationAlpha() const {
        double a = fixedAccumulator_ / fixedDeltaTime_;
        return static_cast<float>(a < 0 ? 0 : (a > 1 ? 1 : a));
    }
    int fixedStepsLastFrame() const { return fixedStepsLastFrame_; }

private:
    friend class Engine;
    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    double time_ = 0;
    double unscaledTime_ = 0;
    double fixedTime_ = 0;
    double fixedAccumulator_ = 0;
    float fixedDeltaTime_ = 0.02f;
    float timeScale_ = 1;
    int targetFrameRate_ = -1;
    int maxFixedStepsPerFrame_ = 8;
    int fixedStepsLastFrame_ = 0;
    unsigned long long frameCount_ = 0;
    bool inFixedStep_ = false;
};

}  // namespace engine

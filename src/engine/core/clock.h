#pragma once

#include <cstdint>

namespace engine {

// Frame times. Scaled time follows the time scale (0 pauses the game); unscaled time is real time and drives
// fades that must finish while the game is paused; fixed steps run the physics at a steady rate.
class Clock {
 public:
  // Seconds of the current frame, scaled; inside a fixed step, the fixed step.
  float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  float fixedDeltaTime() const { return fixedDeltaTime_; }
  // Scaled seconds since the world began, this frame's duration included (frame N at normal speed: N/60 s).
  double time() const { return time_; }
  double unscaledTime() const { return unscaledTime_; }
  float timeScale() const { return timeScale_; }
  // Frames begun since the world was made; the first frame is 1.
  std::uint64_t frameCount() const { return frame_; }
  bool inFixedStep() const { return inFixedStep_; }

  void setTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
  void setFixedDeltaTime(float seconds) { fixedDeltaTime_ = seconds > 0 ? seconds : fixedDeltaTime_; }
  // Longest frame counted (seconds, default 1/3): a stall does not turn into a burst of fixed steps.
  void setMaximumDeltaTime(float seconds) { maximumDeltaTime_ = seconds; }
  // Frames a second the front end should aim at; 0 (the default) leaves it to the front end. The desktop
  // paces its loop to it; headless runs step fixed frames and ignore it.
  int targetFrameRate() const { return targetFrameRate_; }
  void setTargetFrameRate(int framesPerSecond) {
    targetFrameRate_ = framesPerSecond > 0 ? framesPerSecond : 0;
  }

  // Starts a frame of the given real duration. Returns the number of fixed steps it holds.
  int beginFrame(float realSeconds);
  void setInFixedStep(bool on) { inFixedStep_ = on; }

 private:
  float deltaTime_ = 0, unscaledDeltaTime_ = 0;
  float fixedDeltaTime_ = 0.02f;  // seconds, 50 steps a second
  float maximumDeltaTime_ = 1.0f / 3.0f;
  float timeScale_ = 1;
  int targetFrameRate_ = 0;
  double time_ = 0, unscaledTime_ = 0;
  double fixedAccumulator_ = 0;
  std::uint64_t frame_ = 0;
  bool inFixedStep_ = false;
};

}  // namespace engine

#pragma once
// Looping for sounds that play once: the sound is started again whenever it
// has ended, until the loop is stopped. The check runs on the UI thread from
// a timer, so the sound calls never cross threads.
#include <functional>
#include <memory>
#include <string>

class QTimer;

namespace ui {

class SoundLoop {
 public:
  // Starts the sound once; false when it cannot be played.
  using Play = std::function<bool(const std::string& path)>;
  // Whether the last sound started still sounds.
  using Playing = std::function<bool()>;

  SoundLoop(Play play, Playing playing, int poll_milliseconds = 200);
  ~SoundLoop();
  SoundLoop(const SoundLoop&) = delete;
  SoundLoop& operator=(const SoundLoop&) = delete;

  // Plays the sound now and again after each end. A sound that cannot be
  // played is not tried again.
  void Start(const std::string& path);
  void Stop();
  bool Active() const { return !path_.empty(); }
  // The timer's check: an ended sound starts again.
  void Poll();

 private:
  Play play_;
  Playing playing_;
  std::string path_;
  std::unique_ptr<QTimer> timer_;
};

}  // namespace ui

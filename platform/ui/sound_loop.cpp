/*
 * Repeats a one-shot sound by polling: while a path is held, a timer tick that finds the sound
 * ended plays it again.
 */
#include "platform/ui/sound_loop.h"

#include <QTimer>

namespace ui {

SoundLoop::SoundLoop(Play play, Playing playing, int poll_milliseconds)
    : play_(std::move(play)), playing_(std::move(playing)), timer_(std::make_unique<QTimer>()) {
  // A sound that ends just after a tick waits for the next, so the silence can last about one
  // interval.
  timer_->setInterval(poll_milliseconds);
  QObject::connect(timer_.get(), &QTimer::timeout, [this] { Poll(); });
}

SoundLoop::~SoundLoop() = default;

void SoundLoop::Start(const std::string& path) {
  Stop();
  if (path.empty() || !play_(path)) return;
  path_ = path;
  timer_->start();
}

void SoundLoop::Stop() {
  path_.clear();
  timer_->stop();
}

void SoundLoop::Poll() {
  if (path_.empty() || playing_()) return;
  if (!play_(path_)) Stop();
}

}  // namespace ui

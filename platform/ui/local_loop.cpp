/*
 * Waits by running a nested Qt event loop local to Run(), which Quit() reaches through a pointer
 * set only while that loop runs. quit_ remembers the request, so an early Quit() is used up by the
 * next Run(). Post queues its work on the application object instead of running it in place.
 */
#include "platform/ui/local_loop.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include "platform/ui/application.h"

namespace ui {

struct LocalLoop::Impl {
  QEventLoop* loop = nullptr;
};

LocalLoop::LocalLoop() : impl_(std::make_unique<Impl>()) {}

LocalLoop::~LocalLoop() { Quit(); }

bool LocalLoop::Run(int timeout_ms) {
  Application* app = Application::Instance();
  if (quit_) {
    quit_ = false;
    return true;
  }
  if (app && app->Terminated()) return false;
  QEventLoop loop;
  QTimer limit;
  limit.setSingleShot(true);
  bool timed_out = false;
  if (timeout_ms >= 0) {
    QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
      timed_out = true;
      loop.quit();
    });
    limit.start(timeout_ms);
  }
  impl_->loop = &loop;
  running_ = true;
  loop.exec();
  running_ = false;
  impl_->loop = nullptr;
  // The time-out wins when both happened.
  const bool quit = quit_ && !timed_out;
  quit_ = false;
  if (app && app->Terminated()) return false;
  return quit;
}

void LocalLoop::Quit() {
  quit_ = true;
  if (impl_ && impl_->loop) impl_->loop->quit();
}

void Post(std::function<void()> f) {
  QObject* target = QCoreApplication::instance();
  // Without an application object there is no queue, and f is dropped.
  if (!target) return;
  QMetaObject::invokeMethod(
      target, [f = std::move(f)] { Application::Guarded(f); }, Qt::QueuedConnection);
}

}  // namespace ui

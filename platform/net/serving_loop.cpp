/*
 * Runs a windowless Qt event loop until a timer or another quit ends it.
 */
#include "platform/net/serving_loop.h"

#include <QCoreApplication>
#include <QTimer>

namespace net {

struct ServingLoop::Impl {
  // QCoreApplication keeps a reference to argc, so the caller's variable must outlive it.
  Impl(int& argc, char** argv) : app(argc, argv) {}
  QCoreApplication app;
};

ServingLoop::ServingLoop(int& argc, char** argv) : impl_(std::make_unique<Impl>(argc, argv)) {}

ServingLoop::~ServingLoop() = default;

int ServingLoop::Run(int seconds) {
  if (seconds > 0) QTimer::singleShot(seconds * 1000, &impl_->app, &QCoreApplication::quit);
  return impl_->app.exec();
}

}  // namespace net

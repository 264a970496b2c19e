#include "platform/ui/quit_on_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <array>
#include <csignal>
#include <cerrno>

#include "platform/ui/application.h"
#include "platform/ui/form.h"

namespace ui {

namespace {

constexpr std::array kSignals = {SIGTERM, SIGINT, SIGHUP};
int signal_pipe_write = -1;

void OnSignal(int signo) {
  const int saved = errno;
  const char byte = char(signo);
  // Nothing else here is safe in a handler; a full pipe already has a byte waiting.
  [[maybe_unused]] const ssize_t n = write(signal_pipe_write, &byte, 1);
  errno = saved;
}

}  // namespace

struct QuitOnSignals::Impl {
  std::array<int, 2> fds{-1, -1};
  std::array<struct sigaction, kSignals.size()> previous{};
  std::unique_ptr<QSocketNotifier> notifier;
};

QuitOnSignals::QuitOnSignals(Form& main) : impl_(std::make_unique<Impl>()) {
  if (pipe2(impl_->fds.data(), O_CLOEXEC | O_NONBLOCK) != 0) return;
  signal_pipe_write = impl_->fds[1];
  impl_->notifier = std::make_unique<QSocketNotifier>(impl_->fds[0], QSocketNotifier::Read);
  QObject::connect(impl_->notifier.get(), &QSocketNotifier::activated, [this, &main] {
    char bytes[16];
    while (read(impl_->fds[0], bytes, sizeof bytes) > 0) {
    }
    impl_->notifier->setEnabled(false);
    main.Close();
    if (Application* app = Application::Instance()) app->Terminate();
  });
  for (size_t k = 0; k < kSignals.size(); ++k) {
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(kSignals[k], &action, &impl_->previous[k]);
  }
}

QuitOnSignals::~QuitOnSignals() {
  if (impl_->fds[0] < 0) return;
  for (size_t k = 0; k < kSignals.size(); ++k) sigaction(kSignals[k], &impl_->previous[k], nullptr);
  signal_pipe_write = -1;
  impl_->notifier.reset();
  close(impl_->fds[0]);
  close(impl_->fds[1]);
}

}  // namespace ui

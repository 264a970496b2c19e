#include "platform/ui/quit_on_signals.h"

#include <fcntl.h>
#include <semaphore.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <thread>

#include "platform/io/files.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"

namespace ui {

namespace {

constexpr std::array kSignals = {SIGTERM, SIGINT, SIGHUP};
int signal_pipe_write = -1;
sem_t* signal_posted = nullptr;
std::atomic<int> last_signal{0};

void OnSignal(int signo) {
  const int saved = errno;
  const char byte = char(signo);
  last_signal.store(signo, std::memory_order_relaxed);
  // Nothing else here is safe in a handler; a full pipe already has a byte waiting.
  [[maybe_unused]] const ssize_t n = write(signal_pipe_write, &byte, 1);
  if (signal_posted) sem_post(signal_posted);
  errno = saved;
}

}  // namespace

struct QuitOnSignals::Impl {
  std::array<int, 2> fds{-1, -1};
  std::array<struct sigaction, kSignals.size()> previous{};
  std::unique_ptr<QSocketNotifier> notifier;
  // The watchdog waits for a signal, then gives the loop its grace.
  sem_t posted{};
  sem_t ended{};
  std::atomic<bool> stopping{false};
  std::thread watchdog;

  void Watch() {
    while (sem_wait(&posted) != 0 && errno == EINTR) {
    }
    if (stopping.load()) return;
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_nsec += long{kGraceMilliseconds} * 1'000'000;
    deadline.tv_sec += deadline.tv_nsec / 1'000'000'000;
    deadline.tv_nsec %= 1'000'000'000;
    while (sem_clockwait(&ended, CLOCK_MONOTONIC, &deadline) != 0 && errno == EINTR) {
    }
    if (stopping.load()) return;
    // The main thread is still busy: it cannot be asked to finish, so the
    // folder it would have removed at exit goes now.
    io::RemoveTempFolderNow();
    _exit(128 + last_signal.load());
  }
};

QuitOnSignals::QuitOnSignals(Form& main) : impl_(std::make_unique<Impl>()) { Install(&main); }

QuitOnSignals::QuitOnSignals() : impl_(std::make_unique<Impl>()) { Install(nullptr); }

void QuitOnSignals::Install(Form* main) {
  if (pipe2(impl_->fds.data(), O_CLOEXEC | O_NONBLOCK) != 0) return;
  signal_pipe_write = impl_->fds[1];
  impl_->notifier = std::make_unique<QSocketNotifier>(impl_->fds[0], QSocketNotifier::Read);
  QObject::connect(impl_->notifier.get(), &QSocketNotifier::activated, [this, main] {
    char bytes[16];
    while (read(impl_->fds[0], bytes, sizeof bytes) > 0) {
    }
    impl_->notifier->setEnabled(false);
    Application* app = Application::Instance();
    if (Form* form = main ? main : (app ? app->MainForm() : nullptr)) form->Close();
    if (app) app->Terminate();
  });
  sem_init(&impl_->posted, 0, 0);
  sem_init(&impl_->ended, 0, 0);
  signal_posted = &impl_->posted;
  impl_->watchdog = std::thread([impl = impl_.get()] { impl->Watch(); });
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
  signal_posted = nullptr;
  impl_->stopping.store(true);
  sem_post(&impl_->posted);
  sem_post(&impl_->ended);
  impl_->watchdog.join();
  sem_destroy(&impl_->posted);
  sem_destroy(&impl_->ended);
  impl_->notifier.reset();
  close(impl_->fds[0]);
  close(impl_->fds[1]);
}

}  // namespace ui

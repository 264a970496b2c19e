/*
 * Runs each QtKeychain job as a blocking call: RunJob starts it and spins a local event loop until
 * it finishes or the timer fires. Read, Write and Remove first pass through Available, whose
 * cached answer spares later calls the wait when no store replies.
 */
#include "platform/net/desktop_secret_store.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>
#include <QTimer>
#include <memory>

namespace net {

namespace {

// Runs a job to its end or to the time-out; the job's error, or
// OtherError when it did not finish in time.
QKeychain::Error RunJob(QKeychain::Job& job, int timeout_ms) {
  // The callers keep their jobs on the stack, so a job must not delete itself.
  job.setAutoDelete(false);
  job.setInsecureFallback(false);
  QEventLoop loop;
  bool finished = false;
  QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
    finished = true;
    loop.quit();
  });
  QTimer::singleShot(timeout_ms, &loop, &QEventLoop::quit);
  job.start();
  // A job that finishes inside start has already called quit, which a loop not yet running
  // ignores; exec would then wait out the timer.
  if (!finished) loop.exec();
  return finished ? job.error() : QKeychain::OtherError;
}

QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

DesktopSecretStore::DesktopSecretStore(std::string service, int timeout_ms)
    : service_(std::move(service)), timeout_ms_(timeout_ms) {}

bool DesktopSecretStore::Available() {
  if (available_ < 0) {
    QKeychain::ReadPasswordJob job(Q(service_));
    job.setKey(QStringLiteral("availability-check"));
    const QKeychain::Error e = RunJob(job, timeout_ms_);
    // A missing entry still proves that the store answered; a time-out is kept as 0, with no
    // second try.
    available_ = (e == QKeychain::NoError || e == QKeychain::EntryNotFound) ? 1 : 0;
  }
  return available_ == 1;
}

std::optional<std::string> DesktopSecretStore::Read(const std::string& key) {
  if (!Available()) return std::nullopt;
  QKeychain::ReadPasswordJob job(Q(service_));
  job.setKey(Q(key));
  if (RunJob(job, timeout_ms_) != QKeychain::NoError) return std::nullopt;
  return job.textData().toUtf8().toStdString();
}

bool DesktopSecretStore::Write(const std::string& key, const std::string& secret) {
  if (!Available()) return false;
  QKeychain::WritePasswordJob job(Q(service_));
  job.setKey(Q(key));
  job.setTextData(Q(secret));
  return RunJob(job, timeout_ms_) == QKeychain::NoError;
}

bool DesktopSecretStore::Remove(const std::string& key) {
  if (!Available()) return false;
  QKeychain::DeletePasswordJob job(Q(service_));
  job.setKey(Q(key));
  const QKeychain::Error e = RunJob(job, timeout_ms_);
  // Removing a key that is not there counts as done.
  return e == QKeychain::NoError || e == QKeychain::EntryNotFound;
}

}  // namespace net

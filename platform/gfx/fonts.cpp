#include "platform/gfx/fonts.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "platform/io/private_folders.h"
#include "platform/text/ascii.h"
#include "platform/text/file_errors.h"

namespace gfx {

namespace {

constexpr const char* kCjkFamily = "WenQuanYi Micro Hei";
constexpr const char* kSansFamily = "Liberation Sans";
constexpr const char* kSerifFamily = "Liberation Serif";
constexpr const char* kMonoFamily = "Liberation Mono";

// Left without a runtime folder on purpose (no private folder to be had),
// the toolkit complains of the one it could not make
// ("QStandardPaths: error creating runtime directory '/dev/null/runtime-root'"):
// no news to the user, whom the tool tells what it could not do for want of
// a private folder, and standard error is kept for that.
QtMessageHandler toolkit_handler = nullptr;
void QuietAboutRuntimeFolder(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.startsWith(QLatin1String("QStandardPaths: ")) && io::RuntimeFolderWithheld()) return;
  if (toolkit_handler) toolkit_handler(type, context, message);
}

bool HasNonAscii(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

}  // namespace

std::string ResolveFontFamily(std::string_view stored_name) {
  const std::string name = text::LowerAscii(stored_name);
  struct Entry {
    const char* name;
    const char* family;
  };
  static constexpr std::array<Entry, 24> kKnown = {{
      {"simsun", kCjkFamily},
      {"nsimsun", kCjkFamily},
      {"simhei", kCjkFamily},
      {"kaiti", kCjkFamily},
      {"kaiti_gb2312", kCjkFamily},
      {"fangsong", kCjkFamily},
      {"fangsong_gb2312", kCjkFamily},
      {"microsoft yahei", kCjkFamily},
      {"ms song", kCjkFamily},
      {"ms sans serif", kSansFamily},
      {"microsoft sans serif", kSansFamily},
      {"arial", kSansFamily},
      {"tahoma", kSansFamily},
      {"verdana", kSansFamily},
      {"system", kSansFamily},
      {"ms shell dlg", kSansFamily},
      {"ms shell dlg 2", kSansFamily},
      {"segoe ui", kSansFamily},
      {"helvetica", kSansFamily},
      {"times new roman", kSerifFamily},
      {"ms serif", kSerifFamily},
      {"times", kSerifFamily},
      {"courier new", kMonoFamily},
      {"courier", kMonoFamily},
  }};
  for (const Entry& e : kKnown) {
    if (name == e.name) return e.family;
  }
  // Chinese face names ("宋体", "黑体", "楷体_GB2312", ...) all map to the CJK family.
  if (HasNonAscii(stored_name)) return kCjkFamily;
  if (!stored_name.empty() && QGuiApplication::instance() != nullptr &&
      QFontDatabase::hasFamily(
          QString::fromUtf8(stored_name.data(), static_cast<qsizetype>(stored_name.size())))) {
    return std::string(stored_name);
  }
  if (name.find("serif") != std::string::npos && name.find("sans") == std::string::npos) return kSerifFamily;
  return kSansFamily;
}

namespace {

// What the toolkit said while its application started: whether it could not
// open a file for want of descriptors.
bool short_of_descriptors = false;

// Whether the process can hold a few more files open: the toolkit opens its
// plug-ins and fonts while it starts, and a process with none to spare
// failed there, whatever the toolkit's own words blamed.
bool DescriptorsToSpare() {
  constexpr int kSpare = 4;
  int opened[kSpare];
  int n = 0;
  while (n < kSpare && (opened[n] = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0) ++n;
  const bool spare = n == kSpare || (errno != EMFILE && errno != ENFILE);
  while (n > 0) close(opened[--n]);
  return spare;
}

// While the application starts, what the toolkit says is kept from
// standard error, which a tool keeps for its refusals; a start that fails
// (a qFatal, after which the toolkit would abort the process) is said in
// the programs' words, with its cause, and the process ends with status 1.
void WhileStarting(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (message.contains(QString::fromLocal8Bit(std::strerror(EMFILE))) ||
      message.contains(QString::fromLocal8Bit(std::strerror(ENFILE))))
    short_of_descriptors = true;
  if (type != QtFatalMsg) return;
  const std::string cause = short_of_descriptors || !DescriptorsToSpare() ? text::FileErrorWords(EMFILE)
                                                                          : kNoPlatformPlugin;
  std::cerr << kCannotStartGraphics << "（" << cause << "）。" << std::endl;
  std::exit(1);
}

}  // namespace

void EnsureGuiApplication() {
  if (QCoreApplication::instance() != nullptr) return;
  static int argc = 1;
  static char arg0[] = "torvane";
  static char* argv[] = {arg0, nullptr};
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // Qt says on standard error that there is no runtime folder, and a tool
  // keeps standard error for its refusals.
  io::UsePrivateFolderAsRuntimeFolder();
  const QtMessageHandler before = qInstallMessageHandler(WhileStarting);
  // Kept for the life of the process: tearing it down during static
  // destruction would pull fonts away from canvases still alive.
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  (void)app;
  qInstallMessageHandler(before);
  toolkit_handler = qInstallMessageHandler(QuietAboutRuntimeFolder);
}

}  // namespace gfx

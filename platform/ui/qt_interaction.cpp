#include "platform/ui/qt_interaction.h"

#include <canberra.h>

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QPushButton>
#include <QUrl>
#include <algorithm>
#include <vector>

#include "platform/io/runnable.h"
#include "platform/ui/application.h"
#include "platform/ui/qt_bridge.h"

namespace ui {

using detail::Q;
using detail::S;

namespace {
// What a title bar takes beside its text: the window's icon and its buttons.
constexpr int kTitleBarButtons = 120;

// "Description (patterns)" as the toolkit reads it. A stored description
// that names its patterns itself ("(实验文件 *.exp)") gives them up, so they
// are shown once and the toolkit finds them in the last parentheses.
std::string Described(std::string description, const std::string& patterns) {
  bool names_them = true;
  std::vector<std::string> tokens;
  for (size_t at = 0; at < patterns.size();) {
    const size_t end = std::min(patterns.find(' ', at), patterns.size());
    if (end > at) tokens.push_back(patterns.substr(at, end - at));
    at = end + 1;
  }
  for (const std::string& t : tokens) names_them = names_them && description.find(t) != std::string::npos;
  if (names_them && !tokens.empty()) {
    for (const std::string& t : tokens)
      for (size_t at; (at = description.find(t)) != std::string::npos;) description.erase(at, t.size());
    auto trimmed = [](char c) { return c == ' ' || c == '(' || c == ')'; };
    while (!description.empty() && trimmed(description.back())) description.pop_back();
    size_t first = 0;
    while (first < description.size() && trimmed(description[first])) ++first;
    description.erase(0, first);
  }
  return description.empty() ? "(" + patterns + ")" : description + " (" + patterns + ")";
}
}  // namespace

std::string ConvertFilter(const std::string& stored) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t bar = stored.find('|', start);
    parts.push_back(stored.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  std::string out;
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    std::string patterns = parts[i + 1];
    for (char& c : patterns)
      if (c == ';') c = ' ';
    if (!out.empty()) out += ";;";
    out += Described(parts[i], patterns);
  }
  // A filter with a description but no pattern part shows everything.
  if (out.empty() && !stored.empty()) out = stored + " (*)";
  return out;
}

QtInteraction::QtInteraction() = default;

QtInteraction::~QtInteraction() {
  loop_.reset();  // before the context its checks ask
  if (sound_context_) ca_context_destroy(static_cast<ca_context*>(sound_context_));
}

int QtInteraction::MessageBox(const std::string& text, const std::string& title, sys::Buttons buttons,
                              sys::Icon icon) {
  QMessageBox box;
  std::string caption = title;
  if (caption.empty() && Application::Instance()) caption = Application::Instance()->Title();
  box.setWindowTitle(Q(caption));
  // A message may quote a document (a formula, an address): shown as
  // written, never read as markup whose picture tags the toolkit would load
  // through decoders of its own.
  box.setTextFormat(Qt::PlainText);
  box.setText(Q(text));
  switch (icon) {
    case sys::Icon::Error:
      box.setIcon(QMessageBox::Critical);
      break;
    case sys::Icon::Question:
      box.setIcon(QMessageBox::Question);
      break;
    case sys::Icon::Warning:
      box.setIcon(QMessageBox::Warning);
      break;
    case sys::Icon::Information:
      box.setIcon(QMessageBox::Information);
      break;
    case sys::Icon::None:
      break;
  }
  // The captions the original's Chinese desktop put on its buttons.
  QPushButton* ok = nullptr;
  QPushButton* cancel = nullptr;
  QPushButton* yes = nullptr;
  QPushButton* no = nullptr;
  switch (buttons) {
    case sys::Buttons::Ok:
      ok = box.addButton(Q("确定"), QMessageBox::AcceptRole);
      break;
    case sys::Buttons::OkCancel:
      ok = box.addButton(Q("确定"), QMessageBox::AcceptRole);
      cancel = box.addButton(Q("取消"), QMessageBox::RejectRole);
      break;
    case sys::Buttons::YesNoCancel:
      yes = box.addButton(Q("是(&Y)"), QMessageBox::YesRole);
      no = box.addButton(Q("否(&N)"), QMessageBox::NoRole);
      cancel = box.addButton(Q("取消"), QMessageBox::RejectRole);
      break;
    case sys::Buttons::YesNo:
      yes = box.addButton(Q("是(&Y)"), QMessageBox::YesRole);
      no = box.addButton(Q("否(&N)"), QMessageBox::NoRole);
      break;
  }
  // A short text makes a narrow box, and the desktop then cuts its title:
  // the box is made wide enough for the title and the title bar's buttons.
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    const int title_width = QFontMetrics(QApplication::font()).horizontalAdvance(Q(caption)) + kTitleBarButtons;
    grid->addItem(new QSpacerItem(title_width, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), grid->rowCount(),
                  0, 1, grid->columnCount());
  }
  box.setDefaultButton(ok ? ok : yes);
  // Esc and the close box answer Cancel where there is one, else OK; a
  // yes/no question must be answered.
  if (cancel)
    box.setEscapeButton(cancel);
  else if (ok)
    box.setEscapeButton(ok);
  box.exec();
  QAbstractButton* clicked = box.clickedButton();
  if (clicked == nullptr) return cancel ? sys::kCancel : sys::kOk;
  if (clicked == ok) return sys::kOk;
  if (clicked == yes) return sys::kYes;
  if (clicked == no) return sys::kNo;
  return sys::kCancel;
}

namespace {
QString DialogFolder(const std::string& stored) {
  std::string path = stored;
  for (char& c : path)
    if (c == '\\') c = '/';
  return Q(path);
}

void Prepare(QFileDialog& dialog, const sys::FileDialogRequest& request) {
  dialog.setWindowTitle(Q(request.title));
  if (!request.filter.empty()) dialog.setNameFilter(Q(ConvertFilter(request.filter)));
  if (!request.default_ext.empty()) dialog.setDefaultSuffix(Q(request.default_ext));
  if (!request.initial_dir.empty()) dialog.setDirectory(DialogFolder(request.initial_dir));
  if (!request.file_name.empty()) dialog.selectFile(DialogFolder(request.file_name));
}

std::string Chosen(QFileDialog& dialog) {
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return S(dialog.selectedFiles().front());
}
}  // namespace

std::string QtInteraction::OpenFileDialog(const sys::FileDialogRequest& request) {
  QFileDialog dialog;
  Prepare(dialog, request);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (request.on_selection_change) {
    QObject::connect(&dialog, &QFileDialog::currentChanged,
                     [&request](const QString& path) { request.on_selection_change(S(path)); });
  }
  return Chosen(dialog);
}

std::string QtInteraction::SaveFileDialog(const sys::FileDialogRequest& request) {
  QFileDialog dialog;
  Prepare(dialog, request);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  return Chosen(dialog);
}

bool QtInteraction::StartSound(const std::string& path) {
  if (!sound_context_) {
    ca_context* context = nullptr;
    if (ca_context_create(&context) == CA_SUCCESS) sound_context_ = context;
  }
  int result = CA_ERROR_NOTAVAILABLE;
  if (sound_context_) {
    auto* context = static_cast<ca_context*>(sound_context_);
    // Each sound cancels the one before, as the original's asynchronous
    // playback did.
    ca_context_cancel(context, 1);
    if (path.empty())
      result = ca_context_play(context, 1, CA_PROP_EVENT_ID, "bell", nullptr);
    else
      result = ca_context_play(context, 1, CA_PROP_MEDIA_FILENAME, path.c_str(), nullptr);
  }
  if (result != CA_SUCCESS && path.empty()) QApplication::beep();
  return result == CA_SUCCESS;
}

void QtInteraction::PlaySound(const std::string& path) {
  if (loop_) loop_->Stop();
  StartSound(path);
}

void QtInteraction::PlaySoundLooping(const std::string& path) {
  if (!loop_) {
    loop_ = std::make_unique<SoundLoop>([this](const std::string& p) { return StartSound(p); },
                                        [this] {
                                          int playing = 0;
                                          if (sound_context_) {
                                            ca_context_playing(static_cast<ca_context*>(sound_context_), 1,
                                                               &playing);
                                          }
                                          return playing != 0;
                                        });
  }
  loop_->Start(path);
}

void QtInteraction::StopSound() {
  if (loop_) loop_->Stop();
  if (sound_context_) ca_context_cancel(static_cast<ca_context*>(sound_context_), 1);
}

QUrl DesktopUrl(const std::string& target) {
  // An address goes as written. Looking it up as a file first would let a
  // folder that happens to be called "http:" turn it into a local path.
  // A mail address that would attach a local file is no address of ours.
  if (io::IsWebOrMailAddress(target)) return io::MailAddressNamesLocalFile(target) ? QUrl() : QUrl(Q(target));
  // Documents come as full paths; anything else is no document of ours.
  QFileInfo file(DialogFolder(target));
  if (file.isAbsolute() && file.exists()) return QUrl::fromLocalFile(file.absoluteFilePath());
  return {};
}

bool QtInteraction::ShellOpen(const std::string& target) {
  const QUrl url = DesktopUrl(target);
  if (url.isEmpty()) return false;
  return QDesktopServices::openUrl(url);
}

}  // namespace ui

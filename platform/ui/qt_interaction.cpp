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
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/io/private_folders.h"
#include "platform/io/runnable.h"
#include "platform/sys/check_mode.h"
#include "platform/text/ascii.h"
#include "platform/ui/application.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/qt_bridge.h"

namespace ui {

using detail::Q;
using detail::S;

namespace {
// What a title bar takes beside its text: the window's icon and its buttons.
constexpr int kTitleBarButtons = 120;

// Blanks, ';' and ',' part the patterns a description names.
bool Parts(char c) { return c == ' ' || c == ';' || c == ','; }
// Where a description's word ends: at a separator or a parenthesis.
bool EndsWord(char c) { return Parts(c) || c == '(' || c == ')'; }

bool IsPattern(std::string_view word) { return word.find_first_of("*?") != std::string_view::npos; }

// A description's words, between its blanks, separators and parentheses.
template <class F>
void ForEachWord(std::string_view text, F&& f) {
  for (size_t at = 0; at < text.size();) {
    if (EndsWord(text[at])) {
      ++at;
      continue;
    }
    size_t end = at;
    while (end < text.size() && !EndsWord(text[end])) ++end;
    f(at, text.substr(at, end - at));
    at = end;
  }
}

// Of a description whose own patterns were taken out: parentheses that hold
// only patterns or nothing go, the separators left around them too, and a
// description wholly in parentheses loses them. No ";;" and no line break
// stays: the toolkit would take either for the start of another filter.
std::string Tidied(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  size_t open = 0;
  while ((open = text.find('(', open)) != std::string::npos) {
    const size_t close = text.find_first_of("()", open + 1);
    if (close == std::string::npos) break;
    if (text[close] == '(') {  // the inner one first
      open = close;
      continue;
    }
    bool patterns_only = true;
    ForEachWord(std::string_view(text).substr(open + 1, close - open - 1),
                [&](size_t, std::string_view word) { patterns_only = patterns_only && IsPattern(word); });
    if (patterns_only) {
      text.replace(open, close - open + 1, " ");
      open = 0;  // what held it may now hold nothing
      continue;
    }
    // "(实验文件 )" -> "(实验文件)"
    size_t last = close;
    while (last > open + 1 && Parts(text[last - 1])) --last;
    text.erase(last, close - last);
    size_t first = open + 1;
    while (first < last && Parts(text[first])) ++first;
    text.erase(open + 1, first - open - 1);
    open = last - (first - open - 1) + 1;
  }
  std::string out;
  for (char c : text) {
    if (!out.empty() && ((c == ' ' && out.back() == ' ') || (c == ';' && out.back() == ';'))) continue;
    out += c;
  }
  const auto trim = [](std::string& s) {
    while (!s.empty() && Parts(s.back())) s.pop_back();
    size_t first = 0;
    while (first < s.size() && Parts(s[first])) ++first;
    s.erase(0, first);
  };
  trim(out);
  if (out.size() >= 2 && out.front() == '(' && out.back() == ')' && out.find_first_of("()", 1) == out.size() - 1) {
    out = out.substr(1, out.size() - 2);
    trim(out);
  }
  return out;
}

// "Description (patterns)" as the toolkit reads it: the patterns in the last
// parentheses, between blanks. A stored description that names its patterns
// itself ("(实验文件 *.exp)", "All Image (*.jpg;*.bmp)") gives them up, so they
// are shown once, last.
std::string Described(const std::string& description, const std::vector<std::string>& patterns) {
  std::string listed;
  for (const std::string& p : patterns) listed += (listed.empty() ? "" : " ") + p;
  // A pair without patterns shows everything.
  if (listed.empty()) listed = "*";
  bool names_them = !patterns.empty();
  for (const std::string& p : patterns) {
    bool named = false;
    ForEachWord(description, [&](size_t, std::string_view word) { named = named || text::SameAnyCase(word, p); });
    names_them = names_them && named;
  }
  std::string kept = description;
  if (names_them) {
    kept.clear();
    size_t copied = 0;
    ForEachWord(description, [&](size_t at, std::string_view word) {
      kept.append(description, copied, at - copied);
      copied = at + word.size();
      bool pattern = false;
      for (const std::string& p : patterns) pattern = pattern || text::SameAnyCase(word, p);
      if (!pattern) kept += word;
    });
    kept.append(description, copied, std::string::npos);
  }
  kept = Tidied(kept);
  return kept.empty() ? "(" + listed + ")" : kept + " (" + listed + ")";
}
}  // namespace

std::string ConvertFilter(const std::string& stored) {
  std::vector<std::string> parts;
  for (size_t start = 0;;) {
    const size_t bar = stored.find('|', start);
    parts.push_back(stored.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  std::string out;
  // Description and patterns in pairs; a description left without its
  // patterns at the end is left out, as the desktop's own dialogs leave it.
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    std::vector<std::string> patterns;
    ForEachWord(parts[i + 1], [&](size_t, std::string_view word) { patterns.emplace_back(word); });
    if (!out.empty()) out += ";;";
    out += Described(parts[i], patterns);
  }
  // A filter with a description but no pattern part shows everything.
  if (out.empty() && !stored.empty()) out = Described(stored, {});
  return out;
}

QtInteraction::QtInteraction() = default;

QtInteraction::~QtInteraction() {
  loop_.reset();  // before the context its checks ask
  if (sound_context_) ca_context_destroy(static_cast<ca_context*>(sound_context_));
}

int QtInteraction::MessageBox(const std::string& text, const std::string& title, sys::Buttons buttons,
                              sys::Icon icon) {
  std::string caption = title;
  if (caption.empty() && Application::Instance()) caption = Application::Instance()->Title();
  // The check mode says each box as it is put up, and answers it at once as
  // its default button would be: a check run needs no screen to read the
  // box, and a program goes on, or ends after a refusal, without one.
  if (std::getenv("TORVANE_REPORT_WINDOW")) {
    std::printf("%s\n", sys::BoxLine(caption, text).c_str());
    std::fflush(stdout);
    return sys::DefaultAnswer(buttons);
  }
  QMessageBox box;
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
  // The captions a Chinese Windows desktop puts on message box buttons.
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

// An open dialog whose file must exist, but for a name that leads to
// something the dialog cannot look at: that one is chosen as typed, and the
// program's reader says why it cannot read it. The dialog's own check calls
// a file in a loop of links, or behind a folder that may not be entered,
// not found.
class OpenFileChooser : public QFileDialog {
 public:
  void accept() override {
    const QStringList files = selectedFiles();
    if (files.size() == 1 && ui::OpenDialogTakesUnreachable(S(files.front()))) {
      QDialog::accept();
      return;
    }
    QFileDialog::accept();
  }
};

std::string Chosen(QFileDialog& dialog) {
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return S(dialog.selectedFiles().front());
}
}  // namespace

std::string QtInteraction::OpenFileDialog(const sys::FileDialogRequest& request) {
  OpenFileChooser dialog;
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
    // Each sound cancels the one before, as Windows' asynchronous sound
    // playback does.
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
  // The desktop's opener, as the toolkit would start it, but handed the
  // environment as it came: the runtime folder this process pointed the
  // toolkit to goes when it ends. Where there is none, the toolkit's other
  // ways are tried only if the environment is as it came.
  const std::string address = url.toEncoded().toStdString();
  if (io::StartWithEnvironmentAsGiven("xdg-open", {address})) return true;
  return io::VariablesAsGiven().empty() && QDesktopServices::openUrl(url);
}

}  // namespace ui

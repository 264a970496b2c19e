#include "platform/ui/file_dialog.h"

#include <sys/stat.h>

#include <cerrno>

namespace ui {

namespace {
// "*.exp" as a default extension is "exp" to the desktop's file dialog.
std::string PlainExtension(const std::string& ext) {
  std::string out = ext;
  if (out.rfind("*.", 0) == 0) out = out.substr(2);
  return out.substr(0, out.find('|'));
}
}  // namespace

OpenDialog::OpenDialog(const std::string& title, const std::string& filter, const std::string& default_ext) {
  settings.title = title;
  settings.filter = filter;
  settings.default_ext = PlainExtension(default_ext);
}

bool OpenDialog::Show(bool save) {
  sys::FileDialogRequest request = settings;
  request.file_name = file_name_;
  std::string chosen = save ? sys::Ui().SaveFileDialog(request) : sys::Ui().OpenFileDialog(request);
  if (chosen.empty()) return false;
  file_name_ = chosen;
  return true;
}

bool OpenDialog::Execute() { return Show(false); }

bool OpenDialogTakesUnreachable(const std::string& typed) {
  struct stat st;
  if (stat(typed.c_str(), &st) == 0) return false;  // there: the dialog's own checks see it as it is
  return errno != ENOENT && errno != ENOTDIR;
}
bool SaveDialog::Execute() { return Show(true); }

}  // namespace ui

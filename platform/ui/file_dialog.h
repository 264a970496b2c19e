#pragma once
// The open and save dialogs as components of a window: their settings, the
// chosen file, and Execute. They show through the interaction object, so a
// test scripts the answer.
#include <string>

#include "platform/sys/interaction.h"

namespace ui {

class OpenDialog {
 public:
  OpenDialog(const std::string& title, const std::string& filter, const std::string& default_ext);
  // Shows the dialog; true with FileName() set when a file was chosen.
  virtual bool Execute();
  virtual ~OpenDialog() = default;

  sys::FileDialogRequest settings;  // title, stored filter, default extension, initial folder
  const std::string& FileName() const { return file_name_; }
  void SetFileName(const std::string& name) { file_name_ = name; }

 protected:
  // Shows the open or the save form; the choice becomes FileName().
  bool Show(bool save);
  std::string file_name_;
};

class SaveDialog : public OpenDialog {
 public:
  using OpenDialog::OpenDialog;
  bool Execute() override;
};

}  // namespace ui

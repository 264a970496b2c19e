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

// Whether an open dialog takes the name typed into it as the file chosen,
// where a dialog whose file must exist would say it is not found: a name
// that leads to something the dialog cannot look at (a loop of links, a
// file behind a folder that may not be entered), for the program's reader
// to say why it cannot read it. Not a name that leads nowhere, which the
// dialog says is not found, nor a folder, which it opens.
bool OpenDialogTakesUnreachable(const std::string& typed);

class SaveDialog : public OpenDialog {
 public:
  using OpenDialog::OpenDialog;
  bool Execute() override;
};

}  // namespace ui

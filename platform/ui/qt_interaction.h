#pragma once
// The desktop's side of sys::Interaction: real message boxes with their
// Chinese captions and buttons, file dialogs, sound and the shell.
#include <QUrl>
#include <memory>
#include <string>

#include "platform/sys/interaction.h"
#include "platform/ui/sound_loop.h"

namespace ui {

// "(实验文件 *.exp)|*.exp|(所有文件 *.*)|*.*" -> "实验文件 (*.exp);;所有文件 (*.*)":
// stored filters are description|patterns pairs with ';' between patterns;
// a description may name its patterns itself, with ';', ',' or blanks
// between them, and is then shown without them.
std::string ConvertFilter(const std::string& stored);

// What ShellOpen hands the desktop for a target: a web or mail address as
// written (unless it would attach a local file to a mail), a full path of an
// existing file as a file URL, anything else an empty URL (nothing is opened).
QUrl DesktopUrl(const std::string& target);

class QtInteraction : public sys::Interaction {
 public:
  QtInteraction();
  ~QtInteraction() override;
  int MessageBox(const std::string& text, const std::string& title, sys::Buttons buttons,
                 sys::Icon icon) override;
  std::string OpenFileDialog(const sys::FileDialogRequest& request) override;
  std::string SaveFileDialog(const sys::FileDialogRequest& request) override;
  void PlaySound(const std::string& path) override;
  // Started again whenever it ends, until StopSound or another sound.
  void PlaySoundLooping(const std::string& path) override;
  void StopSound() override;
  bool ShellOpen(const std::string& target) override;

 private:
  // Cancels what sounds and plays the file (the default beep for ""); true
  // when the desktop took it.
  bool StartSound(const std::string& path);

  void* sound_context_ = nullptr;  // ca_context*, made on first use
  std::unique_ptr<SoundLoop> loop_;
};

}  // namespace ui

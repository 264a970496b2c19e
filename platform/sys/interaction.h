#pragma once
// Everything that reaches the user or the desktop goes through one replaceable
// interaction object: in a program it shows real dialogs (installed by the UI
// layer), in a test it is scripted and records what a user would have seen.
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace sys {

// Buttons and answers, valued as the Windows message box codes.
enum class Buttons { Ok = 0, OkCancel = 1, YesNoCancel = 3, YesNo = 4 };
enum class Icon { None = 0, Error = 0x10, Question = 0x20, Warning = 0x30, Information = 0x40 };
enum Answer : int { kOk = 1, kCancel = 2, kYes = 6, kNo = 7 };

struct FileDialogRequest {
  std::string title;
  std::string filter;         // "(实验文件 *.exp)|*.exp" as stored
  std::string default_ext;    // without the dot
  std::string initial_dir;
  std::string file_name;      // proposed name
  // Called with the selected file each time the selection changes while an
  // open dialog is shown (a live preview); may be empty.
  std::function<void(const std::string&)> on_selection_change;
};

class Interaction {
 public:
  virtual ~Interaction() = default;
  // Shows a message box and returns the button pressed (an Answer).
  virtual int MessageBox(const std::string& text, const std::string& title, Buttons buttons,
                         Icon icon = Icon::None) = 0;
  // Open / save dialogs: the chosen path, or empty when cancelled.
  virtual std::string OpenFileDialog(const FileDialogRequest& request) = 0;
  virtual std::string SaveFileDialog(const FileDialogRequest& request) = 0;
  // Plays a WAV file without waiting; an empty name is the default beep.
  virtual void PlaySound(const std::string& path) = 0;
  // Plays a WAV file over and over without waiting, until StopSound or the
  // next sound; where looping is not available, once.
  virtual void PlaySoundLooping(const std::string& path) { PlaySound(path); }
  // Silences whatever PlaySound started (a looping sound included).
  virtual void StopSound() {}
  // Hands a web address, mail link or document to the desktop; false when
  // the desktop has nothing that opens it (no opener installed).
  virtual bool ShellOpen(const std::string& target) = 0;
};

// Records every message and answers from a queue (kOk, or the first button,
// when the queue is empty). Used by tests and by headless tools.
class ScriptedInteraction : public Interaction {
 public:
  struct Message {
    std::string text, title;
    Buttons buttons;
    Icon icon;
  };
  std::vector<Message> messages;
  std::deque<int> answers;
  std::deque<std::string> file_answers;  // for both open and save dialogs
  std::vector<FileDialogRequest> file_requests;
  std::vector<std::string> sounds;          // every sound played, looping or not
  std::vector<std::string> looping_sounds;  // those asked to loop
  int sound_stops = 0;
  std::vector<std::string> shell_opens;
  bool shell_opens_succeed = true;  // what ShellOpen answers
  // Acts inside each file dialog before it answers, as a user browsing would
  // (selecting files one after the other runs the request's preview).
  std::function<void(const FileDialogRequest&)> while_file_dialog;
  // Looks at the program while each message box is up, before it answers
  // (what a user could see behind the box at that moment).
  std::function<void(const Message&)> while_message;

  int MessageBox(const std::string& text, const std::string& title, Buttons buttons, Icon icon) override;
  std::string OpenFileDialog(const FileDialogRequest& request) override;
  std::string SaveFileDialog(const FileDialogRequest& request) override;
  void PlaySound(const std::string& path) override;
  void PlaySoundLooping(const std::string& path) override {
    sounds.push_back(path);
    looping_sounds.push_back(path);
  }
  void StopSound() override { ++sound_stops; }
  bool ShellOpen(const std::string& target) override;
};

// The process's interaction object. Until a program installs its own, a
// ScriptedInteraction answers (so a headless tool never blocks on a dialog).
Interaction& Ui();
// Installs another object (not owned); nullptr restores the default.
void SetUi(Interaction* ui);

// Scoped replacement for tests.
class ScopedUi {
 public:
  explicit ScopedUi(Interaction* ui) { SetUi(ui); }
  ~ScopedUi() { SetUi(nullptr); }
  ScopedUi(const ScopedUi&) = delete;
  ScopedUi& operator=(const ScopedUi&) = delete;
};

}  // namespace sys

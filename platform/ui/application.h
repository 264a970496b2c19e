#pragma once
// The application object: owns the toolkit's application, runs the message
// loop, calls the idle handler whenever the queue has drained, and shows any
// exception that escapes a handler instead of letting it end the program.
#include <exception>
#include <functional>
#include <memory>
#include <string>

namespace ui {

class Form;

// Windows virtual key codes, as key hooks receive them.
inline constexpr int kKeyEscape = 0x1B;
inline constexpr int kKeyReturn = 0x0D;
inline constexpr int kKeyDelete = 0x2E;

class Application {
 public:
  // Creates the toolkit application unless one exists already. With
  // real_dialogs the desktop interaction (message boxes, file dialogs,
  // sound, shell) is installed as sys::Ui(); tests pass false and script it.
  Application(int& argc, char** argv, bool real_dialogs = true);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // The one instance, or nullptr before it exists.
  static Application* Instance();

  void SetTitle(const std::string& title);
  const std::string& Title() const { return title_; }

  // The first form that runs as the main window; closing it ends Run().
  void SetMainForm(Form* form) { main_form_ = form; }
  Form* MainForm() const { return main_form_; }

  // Shows the main form and runs the loop until Terminate(); returns the
  // exit status (0 unless a refusal set one).
  int Run();
  // A program that says why it cannot go on and ends: it ends with `status`.
  void SetExitStatus(int status) { exit_status_ = status; }
  int ExitStatus() const { return exit_status_; }
  // Closes the main window `form` of a program that refused what it was to
  // show: the program ends with status 1, once the box saying why was shown.
  static void CloseRefusing(Form& form);
  // Ends Run() and every nested loop (modal windows) on the way out.
  void Terminate();
  bool Terminated() const { return terminated_; }
  // Handles every pending event and returns.
  void ProcessMessages();

  // Called when the event queue has drained. The handler leaves done true
  // to wait for the next event, or sets it false to be called again as soon
  // as the queue is empty again (pending events are handled in between).
  std::function<void(bool& done)> on_idle;
  // Sees every key press before its window does (virtual key code).
  std::function<void(int key)> on_key_down;

  // Shows an exception's message through the interaction object.
  void ShowException(const std::string& message);

  // Runs f; an exception is shown and swallowed so the loop goes on.
  template <class F>
  static void Guarded(F&& f) {
    try {
      f();
    } catch (const std::exception& e) {
      ReportException(e.what());
    } catch (...) {
      ReportException("未知错误");
    }
  }

  struct Impl;

 private:
  static void ReportException(const char* message);
  std::unique_ptr<Impl> impl_;
  std::string title_;
  Form* main_form_ = nullptr;
  bool terminated_ = false;
  int exit_status_ = 0;
};

}  // namespace ui

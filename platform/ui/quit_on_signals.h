#pragma once
// A desktop logging out (SIGHUP), Ctrl+C in a terminal (SIGINT) or a plain
// kill (SIGTERM) ends the program as closing its main window would, so that
// what a normal exit cleans up (the private folder) is cleaned up then too.
// The handler only writes a byte to a pipe; the message loop reads it and
// closes the window there, where it is safe to. A program busy outside its
// loop (reading a document, a long handler) cannot do that: if the loop has
// not ended the program shortly after the signal, the private folder is
// removed and the process ends at once.
#include <memory>

namespace ui {

class Form;

class QuitOnSignals {
 public:
  // How long the loop has to act on a signal before the process is ended
  // without it.
  static constexpr int kGraceMilliseconds = 500;

  // Installs the handlers; `main` is closed and every loop left on a signal.
  explicit QuitOnSignals(Form& main);
  // The same for the application's main form, whichever it is when the
  // signal is served: installed before the form is made, a signal during
  // its making is honoured too.
  QuitOnSignals();
  // Puts the previous handlers back.
  ~QuitOnSignals();
  QuitOnSignals(const QuitOnSignals&) = delete;
  QuitOnSignals& operator=(const QuitOnSignals&) = delete;

  struct Impl;

 private:
  void Install(Form* main);
  std::unique_ptr<Impl> impl_;
};

}  // namespace ui

#pragma once
// A desktop logging out (SIGHUP), Ctrl+C in a terminal (SIGINT) or a plain
// kill (SIGTERM) ends the program as closing its main window would, so that
// what a normal exit cleans up (the private folder) is cleaned up then too.
// The handler only writes a byte to a pipe; the message loop reads it and
// closes the window there, where it is safe to.
#include <memory>

namespace ui {

class Form;

class QuitOnSignals {
 public:
  // Installs the handlers; `main` is closed and every loop left on a signal.
  explicit QuitOnSignals(Form& main);
  // Puts the previous handlers back.
  ~QuitOnSignals();
  QuitOnSignals(const QuitOnSignals&) = delete;
  QuitOnSignals& operator=(const QuitOnSignals&) = delete;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace ui

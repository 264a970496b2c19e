#pragma once
// A desktop logging out (SIGHUP), Ctrl+C in a terminal (SIGINT) or a plain
// kill (SIGTERM) ends the program as closing its main window would, so that
// what a normal close does is done then too; the process then dies of the
// signal, its private folder removed. This binds the loop to
// the process's ending on signals (platform/io/private_folders.h): the
// signal thread posts the close to the loop, which does it where it is safe
// to. A program busy outside its loop (reading a document, a long handler)
// cannot: the process is ended without it shortly after the signal.
#include <memory>

namespace ui {

class Form;

class QuitOnSignals {
 public:
  // Ends the process on the signals, clears the private folders killed
  // programs left, and has `main` closed and every loop left on a signal.
  explicit QuitOnSignals(Form& main);
  // The same for the application's main form, whichever it is when the
  // signal is served: made first in main(), a signal while the form is
  // being made is honoured too.
  QuitOnSignals();
  // From here on a signal ends the process at once.
  ~QuitOnSignals();
  QuitOnSignals(const QuitOnSignals&) = delete;
  QuitOnSignals& operator=(const QuitOnSignals&) = delete;

  struct Impl;

 private:
  void Install(Form* main);
  std::unique_ptr<Impl> impl_;
};

}  // namespace ui

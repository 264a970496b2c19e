#pragma once
// A top-level window or dialog. Shown modally it runs a nested loop in which
// timers and the idle handler go on, until its modal result is set.
#include <functional>
#include <string>

#include "platform/ui/control.h"

namespace ui {

class MainMenu;
class BitBtn;

// Modal results, valued as the Windows dialog answers (IDOK 1 to IDNO 7).
inline constexpr int kMrNone = 0;
inline constexpr int kMrOk = 1;
inline constexpr int kMrCancel = 2;
inline constexpr int kMrAbort = 3;
inline constexpr int kMrRetry = 4;
inline constexpr int kMrIgnore = 5;
inline constexpr int kMrYes = 6;
inline constexpr int kMrNo = 7;

enum class CloseAction { None, Hide, Free, Minimize };
enum class WindowState { Normal, Minimized, Maximized };
// ToolWindow: a small-captioned tool window that stays above the others.
enum class BorderStyle { Sizeable, Dialog, Single, None, ToolWindow };

class Form : public Control {
 public:
  // An owned form is a window of its owner (it stays above it).
  explicit Form(Form* owner = nullptr);
  ~Form() override;

  void SetCaption(const std::string& caption);
  const std::string& Caption() const { return caption_; }
  void SetWindowState(WindowState state);
  WindowState GetWindowState() const { return window_state_; }
  void SetBorderStyle(BorderStyle style);
  // Sets the size of the client area (below the menu bar).
  void SetClientSize(int width, int height);

  void SetVisible(bool visible) override;
  void Show() { SetVisible(true); }
  // Asks the window to close: a modal window ends its loop with kMrCancel,
  // the main window ends the application, others hide; on_close may veto.
  void Close();
  // Shows the window modally and returns its modal result.
  int ShowModal();
  bool Modal() const { return modal_; }
  int ModalResult() const { return modal_result_; }
  // A non-zero result ends a running ShowModal.
  void SetModalResult(int result);
  bool Active() const;

  void SetMenu(MainMenu* menu);
  MainMenu* Menu() const { return menu_; }

  QWidget* ChildArea() const override;

  std::function<void()> on_show;
  std::function<void()> on_activate;
  std::function<void()> on_resize;
  std::function<void(CloseAction&)> on_close;
  // Escape that no control of the window took. A modal window presses its
  // cancel button, or closes as by its close box when it has none (so as
  // Cancel either way); any other window calls this.
  std::function<void()> on_escape;
  // The button Escape presses (a BitBtn whose result is kMrCancel sets
  // itself); `button` null forgets `leaving` when it is the one.
  void SetCancelButton(BitBtn* button, BitBtn* leaving);
  std::function<void(bool& handled)> on_mouse_wheel_down;
  std::function<void(bool& handled)> on_mouse_wheel_up;

  // For the window's own events.
  void HandleShown();
  void HandleActivated();
  void HandleResized();
  void HandleCloseBox() { Close(); }
  void HandleEscape();
  void HandleWheel(int delta);

 private:
  QWidget* client_ = nullptr;
  MainMenu* menu_ = nullptr;
  std::string caption_;
  WindowState window_state_ = WindowState::Normal;
  bool modal_ = false;
  int modal_result_ = kMrNone;
  void* modal_loop_ = nullptr;  // the running nested loop
  bool activated_since_show_ = false;
  BitBtn* cancel_button_ = nullptr;
};

}  // namespace ui

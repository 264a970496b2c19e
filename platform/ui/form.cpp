/*
 * Drives a top-level window through a Qt widget that turns toolkit events into calls on its form,
 * which then runs the matching on_ handler inside Application::Guarded. Closing takes two paths. A
 * modeless form asks on_close within Close and then hides, minimises or stays. A modal form merely
 * records a result there; ShowModal, whose nested loop that result ends, asks on_close afterwards
 * and runs the loop again on a veto. The members modal_, modal_result_ and modal_loop_ tie the two
 * paths together.
 */
#include "platform/ui/form.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWidget>

#include "platform/ui/align_layout.h"
#include "platform/ui/application.h"
#include "platform/ui/bit_btn.h"
#include "platform/ui/menu.h"
#include "platform/ui/qt_bridge.h"

namespace ui {

namespace {

class FormWidget : public QWidget {
 public:
  explicit FormWidget(QWidget* owner) : QWidget(owner, Qt::Window) {}
  // Null until the Form constructor sets it and again once ~Form has run, so each event handler
  // tests it before use.
  Form* form = nullptr;

 protected:
  void showEvent(QShowEvent* event) override {
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored; a show asked for by the program is what counts as shown.
    if (form && !event->spontaneous()) form->HandleShown();
  }
  void changeEvent(QEvent* event) override {
    QWidget::changeEvent(event);
    // Qt sends ActivationChange on losing the focus as well as on gaining it; isActiveWindow picks
    // out the gain.
    if (form && event->type() == QEvent::ActivationChange && isActiveWindow()) form->HandleActivated();
  }
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    if (form) form->HandleResized();
  }
  void closeEvent(QCloseEvent* event) override {
    // Closing is decided by the form (its close handler may veto it).
    event->ignore();
    if (form) form->HandleCloseBox();
  }
  void keyPressEvent(QKeyEvent* event) override {
    // Only what the focused control left: an edit's or a list's own use of
    // the key comes first.
    if (form && event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
      event->accept();
      form->HandleEscape();
      return;
    }
    QWidget::keyPressEvent(event);
  }
  void wheelEvent(QWheelEvent* event) override {
    // A wheel turned away from the user gives a positive delta, usually 120 a notch, and one
    // turned towards the user a negative one.
    if (form) form->HandleWheel(event->angleDelta().y());
    event->accept();
  }
};

QWidget* OwnerWidget(Form* owner) { return owner ? owner->Widget() : nullptr; }

}  // namespace

Form::Form(Form* owner) : Control(new FormWidget(OwnerWidget(owner)), nullptr) {
  auto* widget = static_cast<FormWidget*>(Widget());
  widget->form = this;
  auto* layout = new QVBoxLayout(widget);
  // Without margins and spacing the menu bar is all that stands between the window's height and
  // that of client_, which SetClientSize relies on.
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  client_ = new QWidget(widget);
  layout->addWidget(client_, 1);
  detail::WatchAlignedChildren(client_);
  widget->resize(400, 300);
}

Form::~Form() {
  // Events may still reach the widget while it is being torn down; with the pointer cleared they
  // no longer call into a form that is half destroyed.
  if (auto* widget = static_cast<FormWidget*>(Widget())) widget->form = nullptr;
  // What closes the main window later (a signal's close, posted to the
  // loop) must not find this one.
  if (Application* app = Application::Instance(); app && app->MainForm() == this) app->SetMainForm(nullptr);
}

QWidget* Form::ChildArea() const { return client_; }

void Form::SetCaption(const std::string& caption) {
  caption_ = caption;
  Widget()->setWindowTitle(detail::Q(caption));
}

void Form::SetWindowState(WindowState state) {
  // On a hidden form the state is just remembered; SetVisible applies it when the form is next
  // shown.
  window_state_ = state;
  if (!Visible()) return;
  switch (state) {
    case WindowState::Normal:
      Widget()->showNormal();
      break;
    case WindowState::Minimized:
      Widget()->showMinimized();
      break;
    case WindowState::Maximized:
      Widget()->showMaximized();
      break;
  }
}

void Form::SetBorderStyle(BorderStyle style) {
  Qt::WindowFlags flags = Qt::Window;
  switch (style) {
    case BorderStyle::Sizeable:
      break;
    case BorderStyle::Dialog:
    case BorderStyle::Single:
      flags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint;
      break;
    case BorderStyle::None:
      flags = Qt::Window | Qt::FramelessWindowHint;
      break;
    case BorderStyle::ToolWindow:
      flags = Qt::Tool | Qt::WindowStaysOnTopHint;
      break;
  }
  // setWindowFlags hides a visible window, so its visibility is read first and restored after. The
  // flags replace the earlier set as a whole.
  bool shown = Visible();
  Widget()->setWindowFlags(flags);
  if (shown) Widget()->show();
}

void Form::SetClientSize(int width, int height) {
  // Once shown, the difference between window and client height is the menu bar. Before that the
  // layout has not run, so the bar's size hint stands in: a client height of 300 with a bar of 22
  // makes the window 322 high. With no menu nothing is added.
  int menu_height = Widget()->height() - client_->height();
  if (!Widget()->isVisible()) menu_height = menu_ ? Widget()->layout()->menuBar()->sizeHint().height() : 0;
  Widget()->resize(width, height + menu_height);
}

void Form::SetVisible(bool visible) {
  QWidget* widget = Widget();
  if (!visible) {
    widget->hide();
    return;
  }
  // A window already shown, a minimised one included, is left in the state it has.
  if (!widget->isHidden()) return;
  switch (window_state_) {
    case WindowState::Normal:
      widget->show();
      break;
    case WindowState::Minimized:
      widget->showMinimized();
      break;
    case WindowState::Maximized:
      // Without a window manager nothing would maximise the window.
      if (QScreen* screen = QGuiApplication::primaryScreen())
        widget->setGeometry(screen->availableGeometry());
      widget->showMaximized();
      break;
  }
}

bool Form::Active() const { return Widget()->isActiveWindow(); }

void Form::HandleShown() {
  // Cleared before on_show runs, so that an activation caused by the handler counts and the timer
  // below does not report a second one. The timer has the widget as its context and lapses when
  // the widget is destroyed first.
  activated_since_show_ = false;
  if (on_show) Application::Guarded([this] { on_show(); });
  // The window is activated when it is shown; where nothing activates it
  // (no window manager, a headless screen) the form still learns of it.
  QTimer::singleShot(0, Widget(), [this] {
    if (!activated_since_show_ && Visible()) HandleActivated();
  });
}

void Form::HandleActivated() {
  activated_since_show_ = true;
  if (on_activate) Application::Guarded([this] { on_activate(); });
}

void Form::HandleResized() {
  if (on_resize) Application::Guarded([this] { on_resize(); });
}

void Form::HandleWheel(int delta) {
  bool handled = false;
  // A delta of 0, as a purely sideways scroll gives, calls neither handler.
  if (delta < 0 && on_mouse_wheel_down) Application::Guarded([&] { on_mouse_wheel_down(handled); });
  if (delta > 0 && on_mouse_wheel_up) Application::Guarded([&] { on_mouse_wheel_up(handled); });
}

void Form::SetCancelButton(BitBtn* button, BitBtn* leaving) {
  // A button that leaves after another has taken its place must not clear the newer one: with B
  // set after A, a call with null and A changes nothing.
  if (button)
    cancel_button_ = button;
  else if (cancel_button_ == leaving)
    cancel_button_ = nullptr;
}

void Form::HandleEscape() {
  // While the form is modal on_escape is not called; Close leads to kMrCancel through
  // SetModalResult.
  if (modal_) {
    if (cancel_button_)
      cancel_button_->Click();
    else
      Close();
    return;
  }
  if (on_escape) Application::Guarded([this] { on_escape(); });
}

void Form::Close() {
  // on_close is not asked here, since ShowModal asks it once the loop has ended; asking here too
  // would run the handler twice for one close.
  if (modal_) {
    SetModalResult(kMrCancel);
    return;
  }
  Application* app = Application::Instance();
  bool main = app && app->MainForm() == this;
  // The handler receives the default action and may change it. Here Free hides the window just as
  // Hide does; nothing is deleted.
  CloseAction action = main ? CloseAction::Free : CloseAction::Hide;
  if (on_close) Application::Guarded([&] { on_close(action); });
  switch (action) {
    case CloseAction::None:
      return;
    case CloseAction::Minimize:
      Widget()->showMinimized();
      break;
    case CloseAction::Hide:
    case CloseAction::Free:
      Hide();
      break;
  }
  // For the main window any action but None gets here and ends the application.
  if (main) app->Terminate();
}

void Form::SetModalResult(int result) {
  modal_result_ = result;
  // A result set while the form is being shown, before the loop exists, is just stored; ShowModal
  // sees it and skips the loop. Setting kMrNone stores it without ending anything.
  if (modal_ && result != kMrNone && modal_loop_) static_cast<QEventLoop*>(modal_loop_)->quit();
}

int Form::ShowModal() {
  Application* app = Application::Instance();
  // Once the application is ending no new loop may start: nothing would end it.
  if (app && app->Terminated()) return kMrCancel;
  QWidget* widget = Widget();
  // Result and modal flag are set before the window is shown, because on_show runs during the
  // showing and may already call Close or SetModalResult. Modality too has to be in place before a
  // window is shown to take effect.
  modal_result_ = kMrNone;
  modal_ = true;
  widget->setWindowModality(Qt::ApplicationModal);
  SetVisible(true);
  QEventLoop loop;
  modal_loop_ = &loop;
  while (true) {
    // Skipped when on_show has already set a result: the loop would wait for a quit that has been
    // and gone.
    if (modal_result_ == kMrNone) loop.exec();
    // When the application ends, on_close is not asked and the result is returned as it stands,
    // which may be kMrNone.
    if (app && app->Terminated()) break;
    if (modal_result_ == kMrNone) continue;
    // The window closes unless its close handler keeps it open.
    CloseAction action = CloseAction::Hide;
    if (on_close) Application::Guarded([&] { on_close(action); });
    if (action != CloseAction::None) break;
    // A veto clears the result; otherwise the next round would skip the loop and ask on_close
    // again at once.
    modal_result_ = kMrNone;
  }
  modal_loop_ = nullptr;
  modal_ = false;
  widget->hide();
  // Changed after hiding, since a new modality has no effect on a visible window.
  widget->setWindowModality(Qt::NonModal);
  return modal_result_;
}

void Form::SetMenu(MainMenu* menu) {
  // A bar taken out of the layout would stay on the window, unplaced.
  if (menu_ && menu_ != menu) menu_->Bar()->hide();
  menu_ = menu;
  auto* layout = static_cast<QVBoxLayout*>(Widget()->layout());
  layout->setMenuBar(menu ? menu->Bar() : nullptr);
  // The bar may have been hidden when another menu replaced it earlier, so it is shown explicitly.
  if (menu) menu->Bar()->show();
}

}  // namespace ui

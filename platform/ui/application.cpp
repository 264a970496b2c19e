#include "platform/ui/application.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include "platform/io/private_folders.h"
#include "platform/sys/interaction.h"
#include "platform/ui/form.h"
#include "platform/ui/qt_bridge.h"
#include "platform/ui/qt_interaction.h"
#include "platform/ui/toolkit_translations.h"

namespace ui {

namespace {
Application* instance = nullptr;

// Windows virtual key code of a toolkit key, for the key hooks.
int VirtualKey(int qt_key) {
  if (qt_key >= Qt::Key_A && qt_key <= Qt::Key_Z) return 'A' + (qt_key - Qt::Key_A);
  if (qt_key >= Qt::Key_0 && qt_key <= Qt::Key_9) return '0' + (qt_key - Qt::Key_0);
  if (qt_key >= Qt::Key_F1 && qt_key <= Qt::Key_F12) return 0x70 + (qt_key - Qt::Key_F1);
  switch (qt_key) {
    case Qt::Key_Escape:
      return kKeyEscape;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return kKeyReturn;
    case Qt::Key_Delete:
      return kKeyDelete;
    case Qt::Key_Backspace:
      return 0x08;
    case Qt::Key_Tab:
      return 0x09;
    case Qt::Key_Space:
      return 0x20;
    case Qt::Key_Left:
      return 0x25;
    case Qt::Key_Up:
      return 0x26;
    case Qt::Key_Right:
      return 0x27;
    case Qt::Key_Down:
      return 0x28;
    case Qt::Key_Shift:
      return 0x10;
    case Qt::Key_Control:
      return 0x11;
    case Qt::Key_Alt:
      return 0x12;
    default:
      return 0;
  }
}
// The headless screen complains about window hints it cannot honour, and a
// toolkit left without a runtime folder on purpose of the one it could not
// make (io::UsePrivateFolderAsRuntimeFolder); the rest goes where the
// toolkit would send it.
QtMessageHandler previous_handler = nullptr;
void FilterMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.contains(QLatin1String("propagateSizeHints"))) return;
  if (message.startsWith(QLatin1String("QStandardPaths: ")) && io::RuntimeFolderWithheld()) return;
  if (previous_handler) previous_handler(type, context, message);
}

}  // namespace

// Watches every event of the process: any event other than our own idle
// trigger counts as activity, so the idle handler runs again once the queue
// drains; key presses go to the application's key hook first.
struct Application::Impl : QObject {
  Application* app = nullptr;
  std::unique_ptr<QApplication> owned_qapp;
  std::unique_ptr<QtInteraction> interaction;
  QTimer idle_trigger;
  bool activity = true;    // something happened since the idle handler last said done
  bool want_more = false;  // the idle handler asked to be called again

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != &idle_trigger) activity = true;
    if (event->type() == QEvent::KeyPress && app->on_key_down && watched->isWidgetType()) {
      // A key event travels up the widget chain; the hook sees it once, at
      // the widget that has the focus (or the window when nothing has it).
      auto* widget = static_cast<QWidget*>(watched);
      QWidget* focus = QApplication::focusWidget();
      if (widget == focus || (focus == nullptr && widget->isWindow())) {
        int vk = VirtualKey(static_cast<QKeyEvent*>(event)->key());
        Application::Guarded([&] { app->on_key_down(vk); });
      }
    }
    return false;
  }

  void AboutToBlock() {
    if (!app->on_idle || idle_trigger.isActive()) return;
    if (activity || want_more) idle_trigger.start(0);
  }

  void RunIdle() {
    if (!app->on_idle) return;
    activity = false;
    bool done = true;
    Application::Guarded([&] { app->on_idle(done); });
    want_more = !done;
  }
};

Application::Application(int& argc, char** argv, bool real_dialogs) : impl_(std::make_unique<Impl>()) {
  impl_->app = this;
  previous_handler = qInstallMessageHandler(FilterMessages);
  // Before the toolkit starts its threads (its display connection's
  // reader, its D-Bus one), which are then born with the ending signals
  // blocked, so that none of them can hold one (process_ending.h).
  io::EndOnSignals();
  if (!QApplication::instance()) io::UsePrivateFolderAsRuntimeFolder();
  if (!QApplication::instance()) impl_->owned_qapp = std::make_unique<QApplication>(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  instance = this;
  impl_->idle_trigger.setSingleShot(true);
  QObject::connect(&impl_->idle_trigger, &QTimer::timeout, impl_.get(), [this] { impl_->RunIdle(); });
  QApplication::instance()->installEventFilter(impl_.get());
  QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, impl_.get(),
                   [this] { impl_->AboutToBlock(); });
  if (real_dialogs) {
    impl_->interaction = std::make_unique<QtInteraction>();
    sys::SetUi(impl_->interaction.get());
    // The toolkit's dialogs speak our interface's language where the
    // system has its translations; otherwise they keep their own.
    LoadToolkitTranslations();
  }
}

Application::~Application() {
  if (impl_->interaction && &sys::Ui() == impl_->interaction.get()) sys::SetUi(nullptr);
  if (QApplication::instance()) QApplication::instance()->removeEventFilter(impl_.get());
  instance = nullptr;
  qInstallMessageHandler(previous_handler);
}

Application* Application::Instance() { return instance; }

void Application::SetTitle(const std::string& title) {
  title_ = title;
  // Not the display name: the desktop would append that to every caption.
  QApplication::setApplicationName(detail::Q(title));
}

int Application::Run() {
  if (terminated_) return exit_status_;
  if (main_form_ && !main_form_->Visible()) main_form_->Show();
  if (terminated_) return exit_status_;
  QApplication::exec();
  return exit_status_;
}

void Application::CloseRefusing(Form& form) {
  if (instance) instance->SetExitStatus(1);
  form.Close();
}

void Application::Terminate() {
  terminated_ = true;
  // Leaves every running loop of the thread, nested ones included.
  QCoreApplication::exit(0);
}

void Application::ProcessMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void Application::ShowException(const std::string& message) {
  sys::Ui().MessageBox(message, title_, sys::Buttons::Ok, sys::Icon::Error);
}

void Application::ReportException(const char* message) {
  try {
    if (instance)
      instance->ShowException(message);
    else
      sys::Ui().MessageBox(message, "", sys::Buttons::Ok, sys::Icon::Error);
  } catch (...) {
    // Showing the message failed too; the loop must still go on.
  }
}

}  // namespace ui

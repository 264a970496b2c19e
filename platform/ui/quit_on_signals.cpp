#include "platform/ui/quit_on_signals.h"

#include <QMetaObject>
#include <QObject>

#include "platform/io/private_folders.h"
#include "platform/io/process_ending.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"

namespace ui {

struct QuitOnSignals::Impl {
  // Lives on the loop's thread: what is posted to it runs there, and what
  // is still queued when it goes is dropped with it.
  QObject receiver;
  Form* main = nullptr;

  void Quit() {
    Application* app = Application::Instance();
    if (Form* form = main ? main : (app ? app->MainForm() : nullptr)) form->Close();
    if (app) app->Terminate();
  }
};

namespace {

// On the signal thread: only posts.
void PostQuit(void* context) {
  auto* impl = static_cast<QuitOnSignals::Impl*>(context);
  QMetaObject::invokeMethod(&impl->receiver, [impl] { impl->Quit(); }, Qt::QueuedConnection);
}

}  // namespace

QuitOnSignals::QuitOnSignals(Form& main) : impl_(std::make_unique<Impl>()) { Install(&main); }

QuitOnSignals::QuitOnSignals() : impl_(std::make_unique<Impl>()) { Install(nullptr); }

void QuitOnSignals::Install(Form* main) {
  impl_->main = main;
  io::EndOnSignals();
  io::SetQuitRequest(PostQuit, impl_.get());
}

QuitOnSignals::~QuitOnSignals() { io::SetQuitRequest(nullptr, nullptr); }

}  // namespace ui

#include "platform/sys/interaction.h"

#include "platform/sys/check_mode.h"

namespace sys {

int ScriptedInteraction::MessageBox(const std::string& text, const std::string& title, Buttons buttons,
                                    Icon icon) {
  messages.push_back({text, title, buttons, icon});
  if (while_message) while_message(messages.back());
  if (!answers.empty()) {
    int a = answers.front();
    answers.pop_front();
    return a;
  }
  // With no answer queued, a YesNo box gives kYes and an OkCancel box kOk.
  return DefaultAnswer(buttons);
}

std::string ScriptedInteraction::OpenFileDialog(const FileDialogRequest& request) {
  file_requests.push_back(request);
  if (while_file_dialog) while_file_dialog(request);
  // An empty queue reads as a cancelled dialog.
  if (file_answers.empty()) return {};
  std::string a = file_answers.front();
  file_answers.pop_front();
  return a;
}

std::string ScriptedInteraction::SaveFileDialog(const FileDialogRequest& request) {
  // Open and save dialogs share one record and one answer queue, so answers must be queued in call
  // order.
  return OpenFileDialog(request);
}

void ScriptedInteraction::PlaySound(const std::string& path) { sounds.push_back(path); }
bool ScriptedInteraction::ShellOpen(const std::string& target) {
  shell_opens.push_back(target);
  return shell_opens_succeed;
}

namespace {
Interaction* installed = nullptr;
ScriptedInteraction& Fallback() {
  static ScriptedInteraction fallback;
  return fallback;
}
}  // namespace

Interaction& Ui() { return installed ? *installed : Fallback(); }
void SetUi(Interaction* ui) { installed = ui; }

}  // namespace sys

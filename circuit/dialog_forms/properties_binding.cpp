/*
 * Fills the callbacks that the board input and the scene manager leave open, so that a command on
 * the board or an edit of an annotation opens its dialog window. The lambdas hold references to
 * the windows, the manager and the board, so these must outlive the callbacks. The property hooks
 * are built afresh for each command, which therefore reads the release point and the history as
 * they are at that moment.
 */
#include "circuit/dialog_forms/properties_binding.h"

#include "circuit/dialogs/annotation_editing.h"
#include "circuit/edit/commands.h"
#include "circuit/scene/history.h"
#include "circuit/scene/manager.h"
#include "platform/ui/form_placement.h"

namespace circuit {

void BindProperties(PropertiesWindows& windows, TManager& manager, BoardInput& board) {
  board.properties = [&windows, &manager, &board] {
    PropertiesHooks hooks = windows.Hooks();
    hooks.pick = [&manager] { manager.PickCurrentObject(); };
    hooks.record_undo = [&manager](Circuit_Impl* model, Graphics_Impl* picture) {
      // The hook receives the model before the picture, while the command takes the picture first.
      // Without a history no entry is made.
      if (manager.history) manager.history->AddCommand(new ChangeGiCommand(&manager, picture, model));
    };
    hooks.repaint = [&board] {
      if (board.repaint) board.repaint();
    };
    RunPropertiesCommand(manager, windows.dialogs, board.lastUpX, board.lastUpY, hooks);
  };
  board.show_about = [&windows] {
    AboutForm about(windows.Owner());
    if (windows.Owner() != nullptr) ui::CentreOn(about, *windows.Owner());
    about.ShowModal();
  };
  const auto show = [&windows](PropertyDialog& d) { windows.Show(d, DialogPlacement{}); };
  manager.showTextDialog = [&windows, show](BText& text, const std::vector<Variable*>& variables) {
    EditText(text, windows.text, variables, show);
  };
  manager.showCurveDialog = [&windows, show](Curve& curve, const std::vector<Variable*>& variables) {
    EditCurve(curve, windows.curve, variables, show);
  };
}

CreateAtHooks AnnotationCreation(PropertiesWindows& windows, TManager& manager) {
  // Copied into both lambdas below, since this local is gone by the time they run.
  const auto show = [&windows](PropertyDialog& d) { windows.Show(d, DialogPlacement{}); };
  CreateAtHooks hooks;
  hooks.new_text = [&windows, &manager, show] {
    return NewTextFromDialog(windows.text, manager.ListedVariables(), show);
  };
  hooks.new_curve = [&windows, &manager, show](bool& has_pairs) {
    return NewCurveFromDialog(windows.curve, manager.ListedVariables(), show, has_pairs);
  };
  return hooks;
}

}  // namespace circuit

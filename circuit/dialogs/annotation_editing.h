#pragma once
// Editing a text or a curve of the board in its dialog: the annotation fills
// the dialog, the window shows it, and a confirmed dialog goes back into the
// annotation. Nothing changes when the dialog is cancelled.
#include <functional>
#include <vector>

#include "circuit/dialogs/annotation_dialogs.h"
#include "circuit/documents/curve.h"
#include "circuit/documents/text_annotation.h"

namespace circuit {

class Variable;

// Shows a dialog modally (the window, or a test's script).
using ShowDialog = std::function<void(PropertyDialog &dialog)>;

bool EditText(BText &text, TextDialog &dialog, const std::vector<Variable *> &variables,
              const ShowDialog &show);
bool EditCurve(Curve &curve, CurveDialog &dialog, const std::vector<Variable *> &variables,
               const ShowDialog &show);

}  // namespace circuit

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

// What a new text or curve says when none of its rows names two variables
// that exist.
inline constexpr const char *kMsgCurveWithoutVariables = "曲线没有关联变量";

// A new text or curve for the board, made in its dialog (the text dialog
// emptied first); null when the dialog was cancelled. A new curve is white
// and takes the dialog's origin, scales and the rows that name two
// variables, in the rows' colours; when a row it was given names a variable
// that does not exist, or none is given, it says so (and `has_pairs` tells
// whether any pair was made).
BText *NewTextFromDialog(TextDialog &dialog, const std::vector<Variable *> &variables, const ShowDialog &show);
Curve *NewCurveFromDialog(CurveDialog &dialog, const std::vector<Variable *> &variables, const ShowDialog &show,
                          bool &has_pairs);

}  // namespace circuit

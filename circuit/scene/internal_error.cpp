/*
 * Shows the internal-error message, then ends the process with the failure status, never
 * returning.
 */
#include "circuit/scene/internal_error.h"

#include <cstdlib>

#include "platform/sys/interaction.h"

namespace circuit {

void EndWithInternalError() {
  sys::Ui().MessageBox(kMsgInternalError, "", sys::Buttons::Ok, sys::Icon::Error);
  std::exit(kInternalErrorExitCode);
}

}  // namespace circuit

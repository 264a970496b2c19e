/*
 * Asks Qt for the active modal widget, so no state is kept here.
 */
#include "platform/ui/modal_state.h"

#include <QApplication>

namespace ui {

bool ModalWindowOpen() { return QApplication::activeModalWidget() != nullptr; }

}  // namespace ui

#pragma once
// Private to the UI layer: places the aligned children of a widget by their
// Align (see ui::Align).
class QWidget;

namespace ui::detail {

// Marks a widget whose aligned children follow its size.
void WatchAlignedChildren(QWidget* container);
// Places the aligned children now.
void AlignChildren(QWidget* container);

}  // namespace ui::detail

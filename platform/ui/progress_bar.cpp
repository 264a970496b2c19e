/*
 * Shows a position on a QProgressBar, which itself holds the range and the value.
 */
#include "platform/ui/progress_bar.h"

#include <QProgressBar>
#include <algorithm>

namespace ui {

namespace {
QProgressBar* Bar(const Control& c) { return static_cast<QProgressBar*>(c.Widget()); }
}  // namespace

ProgressBar::ProgressBar(Control& parent) : Control(new QProgressBar, &parent) {
  Bar(*this)->setRange(0, 100);
  Bar(*this)->setValue(0);
  Bar(*this)->setTextVisible(false);
}

// A max below min is raised to min, so (10, 5) gives 10 to 10; std::clamp in SetPosition needs
// ordered bounds.
void ProgressBar::SetRange(int min, int max) { Bar(*this)->setRange(min, std::max(min, max)); }
int ProgressBar::Min() const { return Bar(*this)->minimum(); }
int ProgressBar::Max() const { return Bar(*this)->maximum(); }
int ProgressBar::Position() const { return Bar(*this)->value(); }
// QProgressBar ignores a value outside its range, so 120 in 0 to 100 is brought to 100 first.
void ProgressBar::SetPosition(int position) { Bar(*this)->setValue(std::clamp(position, Min(), Max())); }

}  // namespace ui

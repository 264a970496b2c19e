/*
 * Wraps a tool button but keeps the pressed state itself, in down_, and copies it to the widget.
 * Clicks from the toolkit and direct calls both go through Click, which settles the state with
 * SetDown before the handler runs. A group is not stored anywhere: SetDown finds the other members
 * by walking a list of the live buttons, which the constructor and destructor keep up.
 */
#include "platform/ui/speed_button.h"

#include <QPixmap>
#include <QToolButton>
#include <algorithm>
#include <vector>

#include "platform/gfx/qt_access.h"
#include "platform/ui/application.h"
#include "platform/ui/qt_bridge.h"
#include "platform/ui/qt_font.h"

namespace ui {

namespace {
std::vector<SpeedButton*>& AllButtons() {
  static std::vector<SpeedButton*> buttons;
  return buttons;
}
}  // namespace

SpeedButton::SpeedButton(Control& parent) : Control(new QToolButton, &parent) {
  auto* button = static_cast<QToolButton*>(Widget());
  button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::NoFocus);  // a speed button never takes the focus
  QObject::connect(button, &QToolButton::clicked, [this] { Click(); });
  AllButtons().push_back(this);
}

SpeedButton::~SpeedButton() { std::erase(AllButtons(), this); }

void SpeedButton::SetCaption(const std::string& caption) {
  caption_ = caption;
  static_cast<QToolButton*>(Widget())->setText(detail::Q(caption));
}

void SpeedButton::SetFont(const gfx::Font& font) { Widget()->setFont(detail::ToQFont(font)); }

void SpeedButton::SetGlyph(const gfx::Bitmap& glyph) {
  QImage image = gfx::QtImage(glyph).convertToFormat(QImage::Format_ARGB32);
  if (!image.isNull()) {
    // The key is read before the loop, which clears that very pixel too. ARGB32 gives the image an
    // alpha channel, so 0 is fully transparent.
    QRgb key = image.pixel(0, image.height() - 1);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, y) == key) image.setPixel(x, y, 0);
  }
  auto* button = static_cast<QToolButton*>(Widget());
  button->setIcon(QIcon(QPixmap::fromImage(image)));
  button->setIconSize(image.size());
}

void SpeedButton::SetFlat(bool flat) { static_cast<QToolButton*>(Widget())->setAutoRaise(flat); }

void SpeedButton::SetDown(bool down) {
  auto* button = static_cast<QToolButton*>(Widget());
  // Only grouped buttons stay down; a down button without AllowAllUp goes
  // up only when another of its group goes down.
  if (group_index_ == 0) down = false;
  if (down != down_ && !(down_ && !allow_all_up_)) {
    down_ = down;
    if (down) {
      for (SpeedButton* b : AllButtons())
        if (b != this && b->group_index_ == group_index_ && b->Widget()->parent() == button->parent() &&
            b->down_) {
          // Written directly, since SetDown(false) on the other button would be refused where that
          // button lacks allow_all_up_.
          b->down_ = false;
          static_cast<QToolButton*>(b->Widget())->setChecked(false);
        }
    }
  }
  // Checkable comes first because Qt ignores a check on a button that is not checkable. The
  // toolkit has already toggled a checkable button when its click arrives, so the check is set
  // again even where down_ did not change.
  button->setCheckable(group_index_ != 0);
  button->setChecked(down_);
}

void SpeedButton::Click() {
  if (!Enabled()) return;
  if (group_index_ != 0) {
    // Without allow_all_up_ the argument is always true, so a second click leaves the button down;
    // with it the click toggles.
    SetDown(!down_ || !allow_all_up_);
  } else {
    static_cast<QToolButton*>(Widget())->setChecked(false);
  }
  if (on_click) Application::Guarded([this] { on_click(); });
}

}  // namespace ui

#include "platform/ui/status_bar.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <algorithm>

#include "platform/ui/qt_bridge.h"

namespace ui {

namespace {

// A panel's label: its text, where the panel is narrower than it, shown up
// to a whole character and "…", the whole text in its hint; it asks the
// bar for the room of the whole text, never of what it shows.
class PanelLabel : public QLabel {
 public:
  void SetWhole(const QString& text) {
    whole_ = text;
    Refit();
    updateGeometry();
  }
  QSize sizeHint() const override {
    return {fontMetrics().horizontalAdvance(whole_) + 2 * (frameWidth() + margin()) + TextIndent() + 1,
            QLabel::sizeHint().height()};
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QLabel::resizeEvent(event);
    Refit();
  }

 private:
  // The inset QLabel gives the text of a framed label that sets none.
  int TextIndent() const {
    if (indent() >= 0) return indent();
    return frameWidth() > 0 ? fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 : 0;
  }
  void Refit() {
    const int room = contentsRect().width() - 2 * margin() - TextIndent();
    const QString shown = fontMetrics().elidedText(whole_, Qt::ElideRight, std::max(room, 0));
    if (shown != text()) setText(shown);
    setToolTip(shown == whole_ ? QString() : whole_);
  }
  QString whole_;
};

}  // namespace

void StatusPanel::SetText(const std::string& text) {
  text_ = text;
  static_cast<PanelLabel*>(label_)->SetWhole(detail::Q(text));
}

std::string StatusPanel::Shown() const { return detail::S(label_->text()); }

void StatusPanel::SetTextWhole(const std::string& text, int narrowest) {
  SetText(text);
  // A label's size hint is never below its minimum: measured free of it.
  label_->setMinimumWidth(0);
  label_->setMaximumWidth(QWIDGETSIZE_MAX);
  width_ = std::max(narrowest, label_->sizeHint().width());
  // As wide as the text where the bar has the room, the last panel giving
  // way first; where it has not, cut at the bar's edge.
  label_->setMinimumWidth(narrowest);
  label_->setMaximumWidth(width_);
}

void StatusPanel::SetWidth(int width) {
  width_ = width;
  label_->setMinimumWidth(width);
}

StatusBar::StatusBar(Control& parent) : Control(new QFrame, &parent) {
  auto* frame = static_cast<QFrame*>(Widget());
  // Opaque: a drawing that reaches under the bar (a player's picture sized
  // to the screen) must not show through its texts.
  frame->setAutoFillBackground(true);
  auto* layout = new QHBoxLayout(frame);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
  layout->addStretch(1);
  frame->resize(frame->width(), 22);
  SetAlign(Align::Bottom);
}

StatusBar::~StatusBar() = default;

StatusPanel& StatusBar::AddPanel(int width, const std::string& text) {
  auto* layout = static_cast<QHBoxLayout*>(Widget()->layout());
  auto* label = new PanelLabel;
  label->setTextFormat(Qt::PlainText);  // never markup: see Label
  label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  // Earlier panels keep their width; the last one takes the rest, and
  // gives way, its text cut, where the others need the room.
  if (!panels_.empty()) {
    QLabel* previous = static_cast<QLabel*>(layout->itemAt(layout->count() - 2)->widget());
    previous->setFixedWidth(panels_.back()->Width());
    previous->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    layout->setStretchFactor(previous, 0);
  }
  label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  layout->insertWidget(layout->count() - 1, label, 1);
  layout->setStretch(layout->count() - 1, 0);
  panels_.push_back(std::make_unique<StatusPanel>(label));
  panels_.back()->SetWidth(width);
  label->setMinimumWidth(0);
  panels_.back()->SetText(text);
  return *panels_.back();
}

}  // namespace ui

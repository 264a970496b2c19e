#pragma once
// The status bar at the bottom of a window, divided into panels; the last
// panel reaches to the right edge.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/control.h"

class QLabel;

namespace ui {

class StatusPanel {
 public:
  explicit StatusPanel(QLabel* label) : label_(label) {}
  void SetText(const std::string& text);
  // `text` shown whole: the panel takes the width the text needs, never
  // less than `narrowest`, and the last panel gives way (a refusal that
  // names a file, in a panel made for a short reading).
  void SetTextWhole(const std::string& text, int narrowest);
  const std::string& Text() const { return text_; }
  // What the panel shows: its text, or, where the panel is narrower than
  // it, its start up to a whole character and "…" (the whole text in the
  // panel's hint).
  std::string Shown() const;
  void SetWidth(int width);
  int Width() const { return width_; }

 private:
  QLabel* label_;
  std::string text_;
  int width_ = 50;
};

class StatusBar : public Control {
 public:
  explicit StatusBar(Control& parent);
  ~StatusBar() override;
  StatusPanel& AddPanel(int width, const std::string& text = "");
  int PanelCount() const { return static_cast<int>(panels_.size()); }
  StatusPanel& Panels(int index) { return *panels_.at(index); }
  const StatusPanel& Panels(int index) const { return *panels_.at(index); }

 private:
  std::vector<std::unique_ptr<StatusPanel>> panels_;
};

}  // namespace ui

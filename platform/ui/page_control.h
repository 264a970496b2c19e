#pragma once
// Tabbed pages: a PageControl holds TabSheets, each a container for its
// controls. Making a TabSheet adds its tab at the end.
#include <functional>
#include <string>

#include "platform/ui/control.h"

namespace ui {

class PageControl : public Control {
 public:
  explicit PageControl(Control& parent);
  int PageCount() const;
  int ActivePageIndex() const;
  // Brings a page to the front from code; no handler runs.
  void SetActivePageIndex(int index);
  // The user's click on tab `index`: the page comes to the front, then
  // on_change runs.
  void SelectPage(int index);
  // Runs when the user brings another page to the front.
  std::function<void()> on_change;

 private:
  friend class TabSheet;
  bool setting_ = false;
};

class TabSheet : public Control {
 public:
  TabSheet(PageControl& pages, const std::string& caption);
  // Leaves its page control without telling anyone: a page going away is
  // no user's choice of another page.
  ~TabSheet() override;
  const std::string& Caption() const { return caption_; }

 private:
  std::string caption_;
};

}  // namespace ui

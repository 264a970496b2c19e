#include "circuit/engine/variable.h"

#include <cmath>

#include "circuit/engine/twain_joint.h"
#include "platform/text/number.h"

namespace circuit {

Variable::Variable(Twain_Joint* element, int quantity, int terminal, int side)
    : quantity_(quantity), side_(side), terminal_(terminal), element_(element) {
  description_ = "端点" + std::to_string(terminal) + (quantity == 0 ? "通过电流" : "电势");
}

Variable::Variable(TClock* clock) : time_(true), name_("t"), clock_(clock) { description_ = "时间"; }

Variable::Variable() : user_(true) {}

Variable::~Variable() {
  // Whoever frees a variable, no subject may keep calling it.
  if (element_ != nullptr) element_->Detach(this);
  for (Subject* subject : subjects_) subject->Detach(this);
}

void Variable::SetDescription(const std::string& description) {
  description_ = description;
  name_.clear();
  if (description.find("通过电流") != std::string::npos) name_ = "i_";
  if (description.find("电势") != std::string::npos) name_ = "v_";
  const size_t at = description.find("端点");
  if (at != std::string::npos) {
    size_t start = at;
    while (start > 0 && description[start - 1] >= '0' && description[start - 1] <= '9') --start;
    name_ += description.substr(start, at - start) + "_" + std::to_string(terminal_);
  }
}

void Variable::Update(Subject* subject) {
  if (time_) {
    if (clock_ != nullptr) value_ = clock_->ElapsedSeconds();
    return;
  }
  if (subject == nullptr) return;
  if (subject == element_) {
    value_ = quantity_ != 0 ? element_->GetPotential(side_) : element_->GetCurrent(side_);
  }
}

bool Variable::Observes(const Subject* subject) const {
  if (subject == nullptr) return false;
  if (subject == element_) return true;
  for (const Subject* s : subjects_) {
    if (s == subject) return true;
  }
  return false;
}

double Variable::GetValue() {
  if (time_ && clock_ != nullptr) return clock_->ElapsedSeconds();
  if (!(std::fabs(value_) >= 1e-8)) return 0.0;
  // Shown values carry seven significant digits, and keep them.
  double rounded = value_;
  if (text::TryStrToFloat(text::CFormat("%.6e", value_), rounded, '.')) value_ = rounded;
  return value_;
}

}  // namespace circuit

#include "circuit/engine/variable.h"

#include <bit>
#include <cmath>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "circuit/engine/formula.h"
#include "circuit/engine/twain_joint.h"
#include "platform/text/number.h"

namespace circuit {

namespace {

// Function names a formula may use, passed over when names are looked for
// ("pd" among them, although the evaluator has no such function).
constexpr std::string_view kScanFunctions[] = {"cos",    "acos", "arccos", "sin", "asin", "arcsin", "tan",
                                               "tg",     "atan", "arctan", "signum", "fd", "pd",     "exp",
                                               "fabs",   "abs",  "log",    "log10", "sqrt", "pow"};
// What ends a name.
constexpr std::string_view kNameEnds = "><=,+-*/() ";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// How many bytes at position i of a formula belong to no name (an exponent
// letter, a digit, an operator, a function name); 0 when a name starts there.
size_t PassOver(std::string_view s, size_t i) {
  const char c = s[i];
  if ((c == 'e' || c == 'E') && i > 0 && IsDigit(s[i - 1]) && i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-'))
    return 1;
  if (IsDigit(c) || c == '.' || kNameEnds.find(c) != std::string_view::npos) return 1;
  for (std::string_view f : kScanFunctions) {
    if (MatchesFunctionName(s.substr(i), f)) return f.size();
  }
  return 0;
}

size_t NameEnd(std::string_view s, size_t i) {
  while (i < s.size() && kNameEnds.find(s[i]) == std::string_view::npos) ++i;
  return i;
}

// Where the names of a formula stand, in order. Evaluation puts the values
// in at the same places: a value's bytes are all passed over, and a name
// always ends at a byte that ends names, never at an exponent's letter, so
// what follows a value scans as it did after the name.
std::vector<std::string_view> ScanNames(std::string_view s) {
  std::vector<std::string_view> names;
  for (size_t i = 0; i < s.size();) {
    if (const size_t skip = PassOver(s, i)) {
      i += skip;
      continue;
    }
    const size_t end = NameEnd(s, i);
    names.push_back(s.substr(i, end - i));
    i = end;
  }
  return names;
}

// What a name that no variable bears puts in.
const PutIn& NobodysValue() {
  static const PutIn zero = MakePutIn(0.0);
  return zero;
}

uint64_t BitsOf(double v) { return std::bit_cast<uint64_t>(v); }

// Walks the formulas depth first from each start: `enter` takes a
// formula's mark (false for one not to be walked, or met again while it
// waits for those it reads, in a loop), `reads` lists what it reads, and
// `leave` comes once those are done.
template <class Reads, class Enter, class Leave>
void WalkDepthFirst(const std::vector<Variable*>& starts, Reads reads, Enter enter, Leave leave) {
  struct Step {
    Variable* formula;
    size_t next;
  };
  std::vector<Step> stack;
  for (Variable* start : starts) {
    if (start == nullptr || !enter(*start)) continue;
    stack.push_back({start, 0});
    while (!stack.empty()) {
      Step& step = stack.back();
      const std::vector<Variable*>& read = reads(*step.formula);
      if (step.next < read.size()) {
        Variable* v = read[step.next++];
        if (enter(*v)) stack.push_back({v, 0});
        continue;
      }
      leave(*step.formula);
      stack.pop_back();
    }
  }
}

}  // namespace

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
    return;
  }
  // Only the subjects a formula is attached to notify it.
  if (!subjects_.empty()) notified_ = true;
}

void Variable::SetFormula(const std::vector<Variable*>& variables, const std::string& text) {
  given_ = text;
  NameBearers bearers;
  bearers.Add(given_);
  bearers.Find(variables);
  if (!BindNames(bearers)) return;
  ObserveNamed();
  Update(element_);
}

void NameBearers::Add(std::string_view formula) {
  for (std::string_view name : ScanNames(formula)) {
    if (name.size() <= kFormulaNameLimit) by_name_.try_emplace(name);
  }
}

void NameBearers::Find(const std::vector<Variable*>& variables) {
  // One walk over the list, whatever the number of names and formulas.
  for (Variable* v : variables) {
    if (v == nullptr) continue;
    if (const auto it = by_name_.find(v->GetName()); it != by_name_.end()) it->second.push_back(v);
  }
}

const std::vector<Variable*>* NameBearers::Of(std::string_view name) const {
  const auto it = by_name_.find(name);
  return it == by_name_.end() ? nullptr : &it->second;
}

bool Variable::BindNames(const NameBearers& bearers) {
  ++binds_;
  for (Subject* s : subjects_) s->Detach(this);
  subjects_.clear();
  formula_variables_.clear();
  sources_.clear();
  places_.clear();
  place_sources_.clear();
  work_.Reset();
  notified_ = false;
  named_ = false;
  const std::string& text = given_;
  // The first variable but this one that bears the name, in list order.
  const auto first_bearer = [&](std::string_view name) -> Variable* {
    if (const std::vector<Variable*>* of = bearers.Of(name)) {
      for (Variable* v : *of) {
        if (v != this) return v;
      }
    }
    return nullptr;
  };
  // Every path but "0" keeps a formula that can be worked out, whose names
  // are placed here once rather than looked for at every evaluation (a
  // number's, such as "1E5", bind nobody).
  const auto place_names = [&](bool bind) {
    const std::string_view kept = formula_;
    for (std::string_view name : ScanNames(kept)) {
      places_.push_back({static_cast<size_t>(name.data() - kept.data()), name.size()});
      place_sources_.push_back(bind ? first_bearer(name) : nullptr);
    }
  };
  double constant = 0;
  if (text::TryStrToFloat(text, constant)) {
    value_ = constant;
    formula_ = text;
    place_names(false);
    return false;
  }
  if (text.size() >= kFormulaTextLimit) {
    formula_ = "0";
    return false;
  }
  const std::vector<std::string_view> names = ScanNames(text);  // in the order the formula gives them
  // A name met again binds nothing new: kept per mention, a chain of
  // formulas that each name the one before several times would hold
  // mentions to the power of its depth.
  std::unordered_set<std::string_view> bound;
  bool last_matched = false;
  for (std::string_view name : names) {
    Variable* first = name.size() <= kFormulaNameLimit ? first_bearer(name) : nullptr;
    last_matched = first != nullptr;
    if (!last_matched || !bound.insert(name).second) continue;
    sources_.push_back(first);
    for (Variable* v : *bearers.Of(name)) {
      if (v != this) formula_variables_.push_back(v);
    }
  }
  if (!names.empty()) {
    // The last name decides whether the formula is kept; one that is not
    // worked out reads 0.
    named_ = true;
    formula_ = last_matched ? text : "0";
    if (!last_matched) value_ = 0;
  } else {
    // A formula of numbers alone is worked out once, and kept so it is
    // written back as it was given.
    formula_ = text;
    double v = 0;
    value_ = ParseFormulaValue(text, v) ? v : 0.0;
  }
  if (formula_ != "0") place_names(true);
  return true;
}

void Variable::ObserveNamed() {
  for (Subject* s : subjects_) s->Detach(this);
  subjects_.clear();
  // Each element is observed once, in the order it is first reached: an
  // element variable's part, or what a formula it names observes.
  static uint64_t bindings = 0;
  const uint64_t binding = ++bindings;
  const auto observe = [&](Subject* s) {
    if (s->binding_mark_ == binding) return;
    s->binding_mark_ = binding;
    subjects_.push_back(s);
    s->Attach(this);
  };
  for (Variable* v : formula_variables_) {
    if (v->GetElement() != nullptr) {
      observe(v->GetElement());
    } else {
      for (Subject* s : v->subjects_) observe(s);
    }
  }
}

void PlaceFormulaNames(const std::vector<Variable*>& variables, bool again) {
  enum : uint8_t { kNotPlacing, kWaiting, kPlacing, kPlaced };
  std::vector<Variable*> named;
  NameBearers bearers;
  for (Variable* v : variables) {
    if (v == nullptr || !v->user_ || !v->named_) continue;
    bearers.Add(v->given_);
    named.push_back(v);
  }
  bearers.Find(variables);
  for (Variable* v : named) {
    v->BindNames(bearers);
    v->placing_ = kWaiting;
  }
  // Depth first through the formulas each one names, so that each observes
  // what those observe once they are bound.
  bool loop = false;
  WalkDepthFirst(
      named, [](Variable& f) -> const std::vector<Variable*>& { return f.formula_variables_; },
      [&loop](Variable& f) {
        loop = loop || f.placing_ == kPlacing;
        if (f.placing_ != kWaiting) return false;
        f.placing_ = kPlacing;
        return true;
      },
      [](Variable& f) {
        f.ObserveNamed();
        f.placing_ = kPlaced;
      });
  // In a loop the formula reached first observed the others before they
  // were bound: round again until no formula observes more.
  for (bool grew = loop; grew;) {
    grew = false;
    for (Variable* v : named) {
      const size_t before = v->subjects_.size();
      v->ObserveNamed();
      grew = grew || v->subjects_.size() != before;
    }
  }
  for (Variable* v : named) {
    v->placing_ = kNotPlacing;
    if (again) v->notified_ = true;
  }
}

void Variable::EvaluateFormula() {
  if (formula_.empty() || formula_ == "0") return;
  ++evaluations_;
  // The length the text has with the names before the present one replaced.
  size_t length = formula_.size();
  put_in_.clear();
  for (size_t k = 0; k < places_.size(); ++k) {
    const PutIn& value = place_sources_[k] != nullptr ? place_sources_[k]->PutInValue() : NobodysValue();
    length = length - places_[k].length + value.text.size();
    if (length >= kFormulaTextLimit) {
      value_ = 0;
      return;
    }
    put_in_.push_back(&value);
  }
  double v = 0;
  value_ = work_.Evaluate(formula_, places_, put_in_, v) ? v : 0.0;
}

const PutIn& Variable::PutInValue() {
  const double v = GetValue();
  const char separator = text::DecimalSeparator();
  if (!put_in_made_ || BitsOf(v) != put_in_bits_ || separator != put_in_separator_) {
    put_in_value_ = MakePutIn(v);
    put_in_bits_ = BitsOf(v);
    put_in_separator_ = separator;
    put_in_made_ = true;
  }
  return put_in_value_;
}

void EvaluateNotifiedFormulas(const std::vector<Variable*>& variables) {
  // Depth first through the formulas each one reads. A formula's mark is
  // taken when it is reached, so each is worked out once, and one met again
  // while it waits for those it reads (a loop) is read as it stands.
  WalkDepthFirst(
      variables, [](Variable& f) -> const std::vector<Variable*>& { return f.sources_; },
      [](Variable& f) {
        if (!f.notified_) return false;
        f.notified_ = false;
        return true;
      },
      [](Variable& f) { f.EvaluateFormula(); });
}

void Variable::SaveToStrings(text::StringList* list) const {
  if (list == nullptr) return;
  list->Add(name_);
  list->Add(description_);
  list->Add(formula_);
  for (int i = 0; i < 50; ++i) list->Add("0");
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
  // Shown values carry seven significant digits, and keep them. A value so
  // rounded rounds to itself, so each value is rounded once, not at every
  // reading.
  if (rounded_known_ && BitsOf(value_) == rounded_bits_) return value_;
  double rounded = value_;
  if (text::TryStrToFloat(text::CFormat("%.6e", value_), rounded, '.')) value_ = rounded;
  rounded_bits_ = BitsOf(value_);
  rounded_known_ = true;
  return value_;
}

bool FormulasGiveAnyOf(const std::vector<Variable*>& variables, const std::vector<std::string_view>& names) {
  std::unordered_set<std::string_view> wanted;
  for (std::string_view name : names) {
    if (!name.empty()) wanted.insert(name);
  }
  if (wanted.empty()) return false;
  for (const Variable* v : variables) {
    if (v == nullptr || !v->user_ || !v->named_) continue;
    for (std::string_view name : ScanNames(v->given_)) {
      if (wanted.contains(name)) return true;
    }
  }
  return false;
}

Variable* FindVariableNamed(const std::vector<Variable*>& variables, std::string_view name) {
  for (Variable* v : variables) {
    if (v != nullptr && v->GetName() == name) return v;
  }
  return nullptr;
}

}  // namespace circuit

#include "thermal/variables/variable.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "platform/sys/interaction.h"
#include "platform/text/number.h"
#include "thermal/gases/shown_number.h"
#include "thermal/variables/formula.h"

namespace thermal {

Variable::Variable(Air* bound, int code) : gas(bound), kind(code) {
  if (gas) gas->Attach(this);
  Update(gas);
}

Variable::Variable() = default;

Variable::~Variable() {
  if (gas) gas->Detach(this);
  StopObserving();
}

void Variable::Update(Subject* subject) {
  if (subject && subject == gas) {
    pressure = gas->GetPressure();
    volume = gas->GetVolume();
    temperature = gas->GetTemperature();
    amount = gas->GetAmount();
    aux = gas->GetAuxValue();
  } else if (!observed.empty()) {
    if (held_) {
      changed_ = true;
    } else {
      Evaluate();
    }
  }
}

void Variable::Release() {
  held_ = false;
  if (changed_) {
    changed_ = false;
    Evaluate();
  }
}

namespace {

// What the scan passes over between names.
constexpr std::string_view kSkipped = "><=,.+-*/() ";
// What ends a name: a '.' belongs to it.
constexpr std::string_view kNameEnd = "><=,+-*/() ";
// A name that begins with one of these is read as the function (with the
// character after it), in this order: "log10" is "log" and two digits.
constexpr std::string_view kFunctionNames[] = {"cos",  "acos", "arccos", "sin",    "asin", "arcsin", "tan",
                                               "tg",   "atan", "arctan", "signum", "fd",   "pd",     "exp",
                                               "fabs", "abs",  "log",    "log10",  "sqrt", "pow"};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The next name at or after `i`; `i` ends up after it.
bool NextName(const std::string& text, size_t& i, FormulaName& out) {
  while (i < text.size()) {
    const char c = text[i];
    if ((c == 'e' || c == 'E') && i > 0 && IsDigit(text[i - 1]) && i + 1 < text.size() &&
        (text[i + 1] == '+' || text[i + 1] == '-')) {
      ++i;
      continue;
    }
    if (IsDigit(c) || kSkipped.find(c) != std::string_view::npos) {
      ++i;
      continue;
    }
    const std::string_view rest = std::string_view(text).substr(i);
    const auto function =
        std::find_if(std::begin(kFunctionNames), std::end(kFunctionNames),
                     [&](std::string_view name) { return MatchesFunctionName(rest, name); });
    if (function != std::end(kFunctionNames)) {
      i = std::min(text.size(), i + function->size() + 1);
      continue;
    }
    size_t end = i;
    while (end < text.size() && kNameEnd.find(text[end]) == std::string_view::npos) ++end;
    out = {i, end - i};
    i = end;
    return true;
  }
  return false;
}

// A row splits into parts shorter than itself by at least the operators
// between them, so a text of n characters takes at most 2n + 1 rows.
size_t FormulaRowsAtMost(const std::string& text) { return 2 * text.size() + 1; }

// A value as the evaluator takes it: tiny values as "0.0", negative ones
// as a difference from 0 so that no sign follows an operator.
std::string OperandText(double value) {
  std::string t = text::FloatToStr(value);
  double v = 0;
  if (!text::TryStrToFloat(t, v) || std::fabs(v) < 1e-20) return "0.0";
  return v < 0 ? "(0" + t + ")" : t;
}

// The field the kind selects, for a const or a changeable variable alike.
template <class V>
auto FieldOf(V& v) -> decltype(&v.pressure) {
  switch (v.kind) {
    case kVarPressure:
      return &v.pressure;
    case kVarVolume:
      return &v.volume;
    case kVarTemperature:
      return &v.temperature;
    case kVarAmount:
      return &v.amount;
    case kVarAux:
      return &v.aux;
    case kVarFormula:
      return &v.user_value;
    default:
      return nullptr;
  }
}

}  // namespace

std::vector<FormulaName> FormulaNames(const std::string& text) {
  std::vector<FormulaName> names;
  size_t i = 0;
  FormulaName n{};
  while (NextName(text, i, n)) names.push_back(n);
  return names;
}

FormulaSize MeasureFormula(const std::string& text) {
  std::string positive;
  positive.reserve(text.size());
  size_t copied = 0;
  const std::vector<FormulaName> names = FormulaNames(text);
  for (const FormulaName& n : names) {
    positive.append(text, copied, n.at - copied);
    positive += '1';
    copied = n.at + n.length;
  }
  positive.append(text, copied);
  FormulaTable table;
  table.Run(positive, FormulaRowsAtMost(positive));
  return {table.Rows().size(), names.size()};
}

void Variable::Observe(Air* body, std::unordered_set<const Air*>& seen) {
  if (!body || !seen.insert(body).second) return;
  observed.push_back(body);
  body->Attach(this);
}

void Variable::StopObserving() {
  for (Air* a : observed) a->Detach(this);
  observed.clear();
}

void Variable::SetFormula(const std::vector<Variable*>& variables, const std::string& text) {
  referenced.clear();
  StopObserving();
  occurrences_.clear();
  sources_.clear();
  operand_reported = false;
  user_value = 0;
  kind = kVarFormula;
  // Each name's variables, looked up in the list once however often the
  // formula names it; the first of them gives the value.
  struct Named {
    std::vector<Variable*> variables;
    size_t source = 0;
  };
  std::unordered_map<std::string_view, Named> seen;
  // The bodies observed so far: a formula naming hundreds of formulas that
  // each observe hundreds of gases meets each gas hundreds of times.
  std::unordered_set<const Air*> bodies;
  for (const FormulaName& n : FormulaNames(text)) {
    const std::string_view name = std::string_view(text).substr(n.at, n.length);
    auto [named, added] = seen.try_emplace(name);
    if (added) {
      for (Variable* v : variables) {
        if (!v || v == this || v->name != name) continue;
        named->second.variables.push_back(v);
        Observe(v->gas, bodies);
        for (Air* body : v->observed) Observe(body, bodies);
      }
      if (!named->second.variables.empty()) {
        named->second.source = sources_.size();
        sources_.push_back(named->second.variables.front());
      }
    }
    if (named->second.variables.empty()) {
      // Nothing it observed so far can change a value that stays 0.
      formula = '0';
      kind = kVarRejected;
      referenced.clear();
      occurrences_.clear();
      sources_.clear();
      StopObserving();
      return;
    }
    referenced.insert(referenced.end(), named->second.variables.begin(), named->second.variables.end());
    occurrences_.push_back({static_cast<uint32_t>(n.at), static_cast<uint32_t>(n.length),
                            static_cast<uint32_t>(named->second.source)});
  }
  formula = text;
  // Once here, also when no gas is observed: a formula of constants (or of
  // variables bound to nothing) keeps this value for good.
  Evaluate();
}

void Variable::Evaluate() {
  if (formula == "0") return;
  // Each variable's value as text once, however often the formula names it.
  std::vector<std::string> values;
  values.reserve(sources_.size());
  for (const Variable* source : sources_) values.push_back(OperandText(source->GetValue()));
  // Built piece by piece rather than replaced in place: a formula of many
  // names would otherwise move its whole tail once for every name. The
  // values are numbers: nothing in them is looked up again.
  std::string copy;
  copy.reserve(formula.size() + 8 * occurrences_.size());
  size_t copied = 0;
  for (const Occurrence& o : occurrences_) {
    copy.append(formula, copied, o.at - copied);
    copy += values[o.source];
    copied = o.at + o.length;
  }
  copy.append(formula, copied);
  double result = 0;
  // The table's size bounds the formula as written (MeasureFormula); the values
  // put in for its names, a negative one as a difference of two rows, get the
  // room they take, so that no formula that was taken turns 0 when its
  // values turn negative.
  const bool ok = eval_formula_text(
      copy, result,
      [this](const std::string& operand) {
        if (operand_reported) return;
        operand_reported = true;
        sys::Ui().MessageBox(operand, "", sys::Buttons::Ok);
      },
      FormulaRowsAtMost(copy));
  user_value = ok ? result : 0;
}

double Variable::GetValue() const {
  const double* f = FieldOf(*this);
  return f ? *f : 0;
}

const std::string& Variable::Shown() const {
  const double v = GetValue();
  // Compared bit for bit: -0 and 0, or two NaNs, may show differently.
  if (!shown_made_ || std::memcmp(&v, &shown_value_, sizeof v) != 0) {
    shown_ = ShownNumber(v);
    shown_value_ = v;
    shown_made_ = true;
  }
  return shown_;
}

void Variable::SaveValue() {
  Update(gas);
  if (double* f = FieldOf(*this)) saved_value = *f;
}

void Variable::RestoreValue() {
  if (double* f = FieldOf(*this)) *f = saved_value;
}

}  // namespace thermal

#include "thermal/variables/variable.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string_view>

#include "platform/sys/interaction.h"
#include "platform/text/number.h"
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

void Variable::Observe(Air* body) {
  if (!body || std::find(observed.begin(), observed.end(), body) != observed.end()) return;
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
  operand_reported = false;
  user_value = 0;
  kind = kVarFormula;
  for (const FormulaName& n : FormulaNames(text)) {
    const std::string_view name = std::string_view(text).substr(n.at, n.length);
    bool found = false;
    for (Variable* v : variables) {
      if (!v || v == this || v->name != name) continue;
      found = true;
      referenced.push_back(v);
      Observe(v->gas);
      // A copy: a formula may name the variable being set itself.
      const std::vector<Air*> behind = v->observed;
      for (Air* body : behind) Observe(body);
    }
    if (!found) {
      // Nothing it observed so far can change a value that stays 0.
      formula = "0";
      kind = kVarRejected;
      referenced.clear();
      StopObserving();
      return;
    }
  }
  formula = text;
  // Once here, also when no gas is observed: a formula of constants (or of
  // variables bound to nothing) keeps this value for good.
  Evaluate();
}

void Variable::Evaluate() {
  if (formula == "0") return;
  // Built piece by piece rather than replaced in place: a formula of many
  // names would otherwise move its whole tail once for every name.
  std::string copy;
  copy.reserve(formula.size());
  size_t i = 0, copied = 0;
  FormulaName n{};
  while (NextName(formula, i, n)) {
    const std::string_view name = std::string_view(formula).substr(n.at, n.length);
    const auto source = std::find_if(referenced.begin(), referenced.end(),
                                     [&](const Variable* v) { return v->name == name; });
    if (source == referenced.end()) continue;
    // The value is a number: nothing in it is looked up again.
    copy.append(formula, copied, n.at - copied);
    copy += OperandText((*source)->GetValue());
    copied = n.at + n.length;
  }
  copy.append(formula, copied);
  double result = 0;
  const bool ok = eval_formula_text(copy, result, [this](const std::string& operand) {
    if (operand_reported) return;
    operand_reported = true;
    sys::Ui().MessageBox(operand, "", sys::Buttons::Ok);
  });
  user_value = ok ? result : 0;
}

double Variable::GetValue() const {
  const double* f = FieldOf(*this);
  return f ? *f : 0;
}

void Variable::SaveValue() {
  Update(gas);
  if (double* f = FieldOf(*this)) saved_value = *f;
}

void Variable::RestoreValue() {
  if (double* f = FieldOf(*this)) *f = saved_value;
}

}  // namespace thermal

/*
 * Holds couplings between parts as four parallel lists and, on the values of a solution, lets the
 * controlling part set the resistance, source or current of the controlled one. AddRule fills the
 * lists; ApplyRules walks them in order and leaves transistors to ApplyTransistor. Contacts and
 * transistors ask for another solution only after a change of state, which lets the settling end.
 */
#include "circuit/engine/controller.h"

#include <algorithm>
#include <cmath>

#include "circuit/engine/circuit_impl.h"
#include "circuit/engine/message_media.h"
#include "circuit/engine/twain_joint.h"

namespace circuit {

void Controller::AddRule(Twain_Joint* controlling, Twain_Joint* controlled, uint8_t code, double parameter) {
  // Parts and code together are the key, so registering a rule again updates its parameter and
  // keeps its place in the order.
  for (size_t k = 0; k < codes_.size(); ++k) {
    if (controlling_[k] == controlling && controlled_[k] == controlled && codes_[k] == code) {
      parameters_[k] = parameter;
      return;
    }
  }
  if (controlling == nullptr || controlled == nullptr) return;
  controlling_.push_back(controlling);
  controlled_.push_back(controlled);
  codes_.push_back(code);
  parameters_.push_back(parameter);
}

namespace {

// A relay contact: changed only when it held the other of the two values.
void SetContact(Twain_Joint* contact, bool closed) {
  // Read before the write below, or the comparison would see the new value.
  const double before = contact->GetResistance();
  contact->SetResistance(closed ? ClosedResistance : OpenResistance);
  if (before == (closed ? OpenResistance : ClosedResistance)) NotifyRecompute(contact);
}

}  // namespace

void Controller::ApplyRules() {
  const size_t count = std::min({codes_.size(), controlling_.size(), controlled_.size(), parameters_.size()});
  for (size_t k = 0; k < count; ++k) {
    Twain_Joint* c = controlling_[k];
    Twain_Joint* d = controlled_[k];
    const double p = parameters_[k];
    switch (codes_[k]) {
      case kRuleCurrentContact:
        d->SetResistance(p > c->CurrentValue() ? OpenResistance : ClosedResistance);
        break;
      case kRuleVoltageSource:
        d->SetEmf(p * (c->Potential1() - c->Potential2()));
        break;
      case kRuleCurrentCurrent:
        d->SetCurrentValue(p * c->CurrentValue());
        break;
      case kRuleCurrentOpens:
        if (p > c->CurrentValue()) d->SetResistance(OpenResistance);
        break;
      case kRuleTransistor:
        ApplyTransistor(c, d, p);
        break;
      // At exactly p both kinds of contact are closed. With p = 0.001 and a coil current of -0.002
      // this one closes and the normally closed one opens.
      case kRuleNormallyOpenContact:
        SetContact(d, std::fabs(c->CurrentValue()) >= p);
        break;
      case kRuleNormallyClosedContact:
        SetContact(d, std::fabs(c->CurrentValue()) <= p);
        break;
      default:
        break;
    }
  }
}

void Controller::ApplyTransistor(Twain_Joint* base, Twain_Joint* collector, double gain) {
  const double ib = base->CurrentValue();
  const auto set_collector = [collector](double resistance, double emf) {
    collector->SetResistance(resistance);
    collector->SetEmf(emf);
  };
  if (std::fabs(ib) < 1e-10) {
    // Cut off.
    base->SetResistance(2000.0);
    // Read before set_collector clears the source; a collector already without one makes no
    // request.
    const bool had_emf = std::fabs(collector->GetEmf()) > 1e-8;
    set_collector(4000000.0, 0.0);
    if (had_emf) NotifyRecompute(collector);
  } else if (base->Potential2() > base->Potential1() + 0.7) {
    // The base junction driven backwards.
    if (base->GetResistance() >= OpenResistance) return;
    base->SetResistance(OpenResistance);
    set_collector(OpenResistance, 0.0);
    NotifyRecompute(collector);
  } else if (collector->GetMaxCurrent() / gain >= std::fabs(ib)) {
    // Active: the collector is a source of gain·ib behind 4 MΩ.
    if (std::fabs(gain * collector->GetResistance() * ib + collector->GetEmf()) < 1e-8) return;
    base->SetResistance(2000.0);
    // With gain 37.5 and ib = 0.001 the source is -150000 V, or 0.0375 A through 4 MΩ; the test
    // above then gives 150000 - 150000 = 0 and returns.
    set_collector(4000000.0, gain * 4000000.0 * -ib);
    NotifyRecompute(collector);
  } else {
    // Saturated.
    if (std::fabs(0.3 * collector->GetResistance() + collector->GetEmf()) < 1e-8) return;
    // Once these values stand, 0.3 · 0.1 - 0.03 = 0 and the test above returns without a request.
    set_collector(0.1, -0.3 * 0.1);
    NotifyRecompute(collector);
  }
}

}  // namespace circuit

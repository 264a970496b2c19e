/*
 * Each count walks its table from slot 0 and stops at the first record whose own in-use field is
 * zero, so a used record behind a gap is not counted. Moving objects are the exception: the model
 * supplies that count itself.
 */
#include "mechanics/files/leading_counts.h"

#include "mechanics/model/model.h"

namespace mech {
namespace {

template <class A, class Pred>
int Leading(const A& table, Pred used) {
  // The size test comes first, so a full table gives its size and no record past the end is read.
  int n = 0;
  while (n < static_cast<int>(table.size()) && used(table[n])) ++n;
  return n;
}

}  // namespace

int LeadingObjects(const Model& m) { return m.MovingObjectCount(); }
int LeadingPoints(const Model& m) {
  return Leading(m.points, [](const GU_DING_DIAN& p) { return p.used != 0; });
}
int LeadingMeasurements(const Model& m) {
  return Leading(m.measurements, [](const DU_LIANG& d) { return d.kind != 0; });
}
int LeadingNotes(const Model& m) {
  return Leading(m.notes, [](const ZHU_SHI& n) { return n.frame != 0; });
}
int LeadingMultiNotes(const Model& m) {
  return Leading(m.multi_notes, [](const ZHU_SHI_S& n) { return n.used != 0; });
}
int LeadingNails(const Model& m) {
  return Leading(m.nails, [](const DING_ZI& n) { return n.used != 0; });
}
int LeadingPulleys(const Model& m) {
  return Leading(m.pulleys, [](const HUA_LUN& p) { return p.used != 0; });
}
int LeadingFunGraphs(const Model& m) {
  return Leading(m.fun_graphs, [](const FUN_GRAPH& f) { return f.used != 0; });
}

}  // namespace mech

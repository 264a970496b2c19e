/*
 * Holds the state partitions have in common and the helpers their steps build on. A subclass wraps
 * the common save, restore and copy calls in its own and rebuilds its region afterwards, since
 * these change the points but leave the region alone.
 */
#include "thermal/partitions/compart.h"

#include <cmath>

#include "platform/text/number.h"
#include "thermal/partitions/cmpnt.h"

namespace thermal {

gfx::Point CornerOf(double ax, double ay, double bx, double by) {
  // From (30, 5) and (10, 40) this gives (10, 40): one of the two ends, not the corner of their
  // bounding box.
  const bool second = ax > bx || (ax == bx && ay >= by);
  return second ? gfx::Point{text::TruncToInt(bx), text::TruncToInt(by)}
                : gfx::Point{text::TruncToInt(ax), text::TruncToInt(ay)};
}

Compart::~Compart() = default;

void Compart::SaveCommonState() {
  savedX1 = x1;
  savedY1 = y1;
  savedX2 = x2;
  savedY2 = y2;
  savedGasA = gasA;
  savedGasB = gasB;
  lastPressureA = lastPressureB = 0;
  stepFactor = 1.0;
  speedFactor = 1.0;
}

void Compart::RestoreCommonState() {
  x1 = savedX1;
  y1 = savedY1;
  x2 = savedX2;
  y2 = savedY2;
  gasA = savedGasA;
  gasB = savedGasB;
}

void Compart::CopyCommonInto(Compart& copy) const {
  // Gas, neighbour and rod links stay out, as they point into the source vessel; LinkPartitions
  // joins the copy to its own gases.
  copy.order = order;
  copy.name = name;
  copy.lengthStep = lengthStep;
  copy.volumeStep = volumeStep;
  copy.x1 = x1;
  copy.y1 = y1;
  copy.x2 = x2;
  copy.y2 = y2;
  copy.area = area;
  copy.savedX1 = savedX1;
  copy.savedY1 = savedY1;
  copy.savedX2 = savedX2;
  copy.savedY2 = savedY2;
}

bool Compart::HitTest(int x, int y) {
  selected = region.Contains(x, y);
  return selected;
}

void Compart::GetPoints(double& px1, double& py1, double& px2, double& py2) const {
  px1 = x1;
  py1 = y1;
  px2 = x2;
  py2 = y2;
}

double Compart::AmbientPressure() const {
  return vessel ? vessel->AmbientPressure() : DefaultEnvironment().ambient_pressure;
}

double Compart::PressureA() const { return gasA ? gasA->GetPressure() : AmbientPressure(); }
double Compart::PressureB() const { return gasB ? gasB->GetPressure() : AmbientPressure(); }

void Compart::NudgeTemperatures() {
  for (Air* gas : {gasA, gasB}) {
    if (!gas || !gas->HasTarget()) continue;
    const double d = gas->GetTargetTemperature() - gas->GetTemperature();
    // Within 0.01 K the gas is left alone, so it does not swing around its target. A gas between
    // two partitions is nudged by both.
    if (std::fabs(d) > 0.01) gas->ChangeTemperatureStep(d > 0 ? 0.01f : -0.01f);
  }
}

}  // namespace thermal

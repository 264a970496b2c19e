#pragma once
// A partition of a vessel: a piston in a cylinder or a mercury column in a
// glass tube. It separates gas A (on its end-2 side, toward the vessel's
// closed bottom or the outline's start) from gas B (on its end-1 side); a
// side without a gas is open to the surroundings. Positions are scene
// pixels, one pixel standing for one millimetre.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/canvas.h"
#include "platform/gfx/region.h"
#include "thermal/gases/air.h"

namespace thermal {

class Cmpnt;
class Bridge;

// How far from the page a place of the scene may lie, in pixels: a place a
// document gives beyond it is taken at it. Nothing that far is ever shown,
// and a picture's or a text's size added to a place stays within an int.
inline constexpr int kFarthestPlace = 1'000'000'000;
inline int WithinReach(int v) { return v < -kFarthestPlace ? -kFarthestPlace : v > kFarthestPlace ? kFarthestPlace : v; }

// One slice across a glass tube: a point on one wall and the point facing it
// on the other, relative to the vessel's position.
struct Slice {
  int32_t xa = 0, ya = 0, xb = 0, yb = 0;
  friend bool operator==(const Slice&, const Slice&) = default;
};

// What the property dialog exchanges with a vessel.
struct PistonForce {
  float force = 0;   // N
  uint8_t mode = 0;  // 0 none, 1 inward (toward end 2), 2 outward (toward end 1)
};
struct GasState {
  double pressure = 0, volume = 0, temperature = 0;
  bool target_on = false;
  float target = 0;
};

// The top-left corner of a picture laid along the segment between two
// points: the point with the smaller x, with equal x the one with the
// smaller y, truncated to whole pixels.
gfx::Point CornerOf(double ax, double ay, double bx, double by);

class Compart {
 public:
  virtual ~Compart();
  Compart(const Compart&) = delete;
  Compart& operator=(const Compart&) = delete;

  bool selected = false;
  int32_t order = 0;  // grows from end 2 toward end 1; rods compare it
  std::string name;
  Cmpnt* vessel = nullptr;
  size_t place = 0;  // where the vessel's list holds it
  float lengthStep = 0;                   // model length (m) of one unit step
  float volumeStep = 0;                   // volume (m³) of one unit step
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // point 1 toward end 1, point 2 toward end 2
  double area = 0;                        // m²
  gfx::Region region;
  Bridge* rodA = nullptr;
  Bridge* rodB = nullptr;
  Air* savedGasA = nullptr;
  Air* savedGasB = nullptr;
  double savedX1 = 0, savedY1 = 0, savedX2 = 0, savedY2 = 0;
  Air* gasA = nullptr;
  Air* gasB = nullptr;
  Compart* neighbourA = nullptr;
  Compart* neighbourB = nullptr;
  double lastPressureA = 0, lastPressureB = 0;
  double stepFactor = 1.0;   // F: halves whenever the imbalance changes sign
  double speedFactor = 1.0;  // H: grows while the imbalance grows
  double lastWeightPressure = 0;

  virtual const gfx::Region& GetRegion() const { return region; }
  virtual void Draw(gfx::Canvas&) {}
  virtual void SetForce(uint8_t, float) {}
  virtual void SaveState() {}
  virtual void RestoreState() {}
  // One equilibrium step of a timer tick.
  virtual void Step() = 0;
  // Whether the point lies in the region; the selected flag takes the answer.
  virtual bool HitTest(int x, int y);
  // A mouse drag of d pixels along the axis.
  virtual void Drag(float d) = 0;
  virtual bool SetSpan(const std::vector<Slice>*, int, int) { return false; }
  virtual void MoveBy(double dx, double dy) = 0;
  virtual const std::vector<Slice>* GetSlices() const = 0;
  virtual float GetForce() const = 0;
  virtual uint8_t GetForceMode() const = 0;
  // A copy for a pasted vessel: the same place, name, order and settings,
  // no rods and no links yet (the vessel links its copies).
  virtual std::unique_ptr<Compart> Clone(Cmpnt* vessel) const = 0;

  void SetName(const std::string& text) { name = text; }
  const std::string& GetName() const { return name; }
  void SetOrder(int32_t n) { order = n; }
  int32_t GetOrder() const { return order; }
  Cmpnt* GetVessel() const { return vessel; }
  void GetPoints(double& px1, double& py1, double& px2, double& py2) const;
  float GetLengthStep() const { return lengthStep; }
  double GetArea() const { return area; }
  void SetGasA(Air* gas) { gasA = gas; }
  void SetGasB(Air* gas) { gasB = gas; }
  Air* GetGasA() const { return gasA; }
  Air* GetGasB() const { return gasB; }
  void SetNeighbourA(Compart* p) { neighbourA = p; }
  void SetNeighbourB(Compart* p) { neighbourB = p; }
  Compart* GetNeighbourA() const { return neighbourA; }
  Compart* GetNeighbourB() const { return neighbourB; }
  void SetRodA(Bridge* rod) { rodA = rod; }
  void SetRodB(Bridge* rod) { rodB = rod; }
  Bridge* GetRodA() const { return rodA; }
  Bridge* GetRodB() const { return rodB; }

  // The surroundings' pressure, felt by a side without a gas.
  double AmbientPressure() const;

 protected:
  Compart() = default;
  // The 0.01 K nudge toward the target temperature that every step gives
  // the gases on both sides, fixed partitions included.
  void NudgeTemperatures();
  // The two side pressures, the surroundings' where a side has no gas.
  double PressureA() const;
  double PressureB() const;
  // What every partition keeps around a run: its points and gas links; a
  // run starts with fresh step factors and no last pressures.
  void SaveCommonState();
  void RestoreCommonState();
  // What every partition's copy takes over.
  void CopyCommonInto(Compart& copy) const;
};

}  // namespace thermal

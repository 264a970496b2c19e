#pragma once
// Small vessels made by code for the vessel, piston and column tests.
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "thermal/partitions/mercury.h"
#include "thermal/partitions/piston.h"
#include "thermal/vessels/cylinder.h"
#include "thermal/vessels/glassware.h"

namespace thermal::testing {

inline gfx::Bitmap Picture(int w, int h, gfx::Color fill) {
  gfx::Bitmap b(w, h);
  b.Fill(fill);
  return b;
}

// A gas of n mol at temperature t filling volume v, its pressure from pV = nRT.
inline std::unique_ptr<Air> IdealGas(const std::string& name, double v, double t, double n,
                                     bool isothermal = true) {
  auto gas = std::make_unique<Air>(std::make_unique<Ideal_Pr>());
  gas->SetName(name);
  gas->SetVolume(v);
  gas->SetTemperature(t);
  gas->SetAmount(n);
  gas->SetPressure(n * kGasConstant * t / v);
  gas->SetIsothermal(isothermal);
  return gas;
}

// The amount that fills volume v at pressure p and temperature t.
inline double Moles(double p, double v, double t) { return p * v / (kGasConstant * t); }

// A vertical cylinder, mouth up: end 1 (100, 100), end 2 (100, 600); the
// picture 207 x 500 at (100, 100).
inline std::unique_ptr<Cylinder> UprightCylinder() {
  return std::make_unique<Cylinder>(Picture(207, 500, gfx::clSilver), 100, 100, 100, 600);
}

// A horizontal cylinder, mouth to the right: end 1 (700, 100), end 2 (200, 100).
inline std::unique_ptr<Cylinder> LyingCylinder() {
  return std::make_unique<Cylinder>(Picture(500, 207, gfx::clSilver), 700, 100, 200, 100);
}

// A piston across the upright cylinder with its top face at y.
inline Piston& AddUprightPiston(Cylinder& c, int y, double area, double length_step = 0.001) {
  auto p = std::make_unique<Piston>(&c, Picture(175, 10, gfx::clGray), Picture(20, 40, gfx::clRed),
                                    Picture(20, 40, gfx::clRed), 116, y, 116, y + 10, area, length_step);
  p->order = static_cast<int>(c.partitions.size());
  return static_cast<Piston&>(c.AddPartition(std::move(p)));
}

// A piston across a level cylinder whose axis runs at y (its wall's inner
// side), point 1 at x1 toward the mouth and point 2 at x2.
inline Piston& AddLevelPiston(Cylinder& c, int x1, int x2, int y, double area, double length_step = 0.001) {
  auto p = std::make_unique<Piston>(&c, Picture(10, 175, gfx::clGray), Picture(40, 20, gfx::clRed),
                                    Picture(40, 20, gfx::clRed), x1, y, x2, y, area, length_step);
  p->order = static_cast<int>(c.partitions.size());
  return static_cast<Piston&>(c.AddPartition(std::move(p)));
}

// Links gases and pistons as the document reader does in a cylinder: piston
// t between gas t and gas t + 1, the last piston open on its mouth side.
inline void LinkCylinder(Cylinder& c) {
  for (size_t t = 0; t < c.partitions.size(); ++t) {
    Compart& p = *c.partitions[t];
    p.gasA = t < c.gases.size() ? c.gases[t].get() : nullptr;
    if (t >= 1) {
      Compart& before = *c.partitions[t - 1];
      before.gasB = p.gasA;
      before.neighbourB = &p;
      p.neighbourA = &before;
    }
  }
}

// A straight glass tube of `slices` slices, 20 pixels wide, at (300, 50); with
// `downward` its outline starts at the top, otherwise at the bottom.
inline std::unique_ptr<GlassWare> Tube(int slices, bool downward) {
  std::vector<std::string> lines;
  for (int i = 0; i < slices; ++i) {
    const int y = downward ? 10 + i : 10 + slices - 1 - i;
    lines.push_back("10," + std::to_string(y) + "-30," + std::to_string(y));
  }
  return std::make_unique<GlassWare>(Picture(40, slices + 20, gfx::clWhite), lines, 300, 50);
}

// A column on slices first..last of the tube, with the tube's mercury picture.
inline Mercury& AddColumn(GlassWare& g, int first, int last, gfx::Color mercury = gfx::clGray) {
  auto m =
      std::make_unique<Mercury>(&g, Picture(40, static_cast<int>(g.outline.size()) + 20, mercury), 300, 50);
  m->SetSpan(&g.outline, first, last);
  return static_cast<Mercury&>(g.AddPartition(std::move(m)));
}

// Links columns as the document reader does: column i between gas entries i
// and i + 1 (an empty entry is an open side).
inline void LinkTube(GlassWare& g) {
  for (size_t i = 0; i < g.partitions.size(); ++i) {
    Compart& m = *g.partitions[i];
    m.gasA = i < g.gases.size() ? g.gases[i].get() : nullptr;
    m.gasB = i + 1 < g.gases.size() ? g.gases[i + 1].get() : nullptr;
  }
}

// Steps until the vessel's partitions rest (at most `limit` ticks); answers
// the number of ticks.
template <class Check>
int StepUntil(Cmpnt& v, int limit, Check done) {
  for (int i = 0; i < limit; ++i) {
    if (done()) return i;
    v.Step();
  }
  return limit;
}

}  // namespace thermal::testing

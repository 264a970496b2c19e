// The device faces drawn offscreen and compared with pictures checked in
// beside this file (made by this test with TORVANE_WRITE_GOLDEN set, then
// looked at): needles at zero, half, full scale and pinned; the digital
// displays; the bulb's levels; the switch, relay, dial and knob states; the
// machines. The frames are drawn here in plain shapes, so only the faces'
// own drawing is under test.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "circuit/engine/devices.h"
#include "circuit/engine/machines.h"
#include "circuit/engine/meters.h"
#include "circuit/engine/models.h"
#include "circuit/engine/signal_source.h"
#include "circuit/pictures/component_pictures.h"
#include "circuit/pictures/control_pictures.h"
#include "circuit/pictures/machine_pictures.h"
#include "circuit/pictures/meter_faces.h"
#include "circuit/pictures/tests/device_fixture.h"
#include "platform/sys/clock.h"

namespace circuit::testing {
namespace {

constexpr gfx::Color kCase = gfx::Rgb(70, 80, 100);
constexpr gfx::Color kFace = gfx::Rgb(250, 246, 228);
constexpr gfx::Color kInk = gfx::Rgb(20, 20, 20);

gfx::Canvas& Tools(gfx::Bitmap& b, gfx::Color pen, gfx::Color brush, int width = 1) {
  gfx::Canvas& c = b.Canvas();
  c.pen = {pen, width, gfx::PenStyle::Solid, gfx::PenMode::Copy};
  c.brush = {brush, gfx::BrushStyle::Solid};
  return c;
}

// A needle meter's frame: a case, a face down to `face_bottom` with ticks
// of a scale about the pivot.
gfx::Bitmap NeedleFace(int w, int h, gfx::Point pivot, int face_bottom, int radius, double from, double to) {
  gfx::Bitmap b(w, h);
  b.Fill(gfx::clWhite);
  gfx::Canvas& c = Tools(b, kInk, kCase);
  c.Rectangle(0, 0, w, h - 20);
  c.brush.color = kFace;
  c.Rectangle(6, 6, w - 6, face_bottom);
  for (double a = from; a <= to + 1e-9; a += (to - from) / 10) {
    const double r = a * std::numbers::pi / 180;
    c.MoveTo(static_cast<int>(pivot.x + (radius - 6) * std::cos(r)),
             static_cast<int>(pivot.y - (radius - 6) * std::sin(r)));
    c.LineTo(static_cast<int>(pivot.x + radius * std::cos(r)),
             static_cast<int>(pivot.y - radius * std::sin(r)));
  }
  return b;
}

// A digital meter's frame: a case with a pale display window.
gfx::Bitmap DisplayFace() {
  gfx::Bitmap b(100, 90);
  b.Fill(gfx::clWhite);
  gfx::Canvas& c = Tools(b, kInk, kCase);
  c.Rectangle(2, 2, 98, 80);
  c.brush.color = gfx::Rgb(200, 222, 190);
  c.Rectangle(8, 28, 92, 52);
  return b;
}

// The sheet the pictures are drawn on, each at its own place.
class Sheet {
 public:
  Sheet(int w, int h) : bitmap_(w, h) { bitmap_.Fill(gfx::clWhite); }
  void Put(Graphics_Entity& picture, int x, int y) {
    picture.SetPosition(x, y);
    picture.Draw(bitmap_.Canvas());
  }
  const gfx::Bitmap& Bitmap() const { return bitmap_; }

 private:
  gfx::Bitmap bitmap_;
};

class Goldens : public DeviceBoard {};

TEST_F(Goldens, NeedlesAtZeroHalfFullAndPinned) {
  gfx::Bitmap face = NeedleFace(120, 135, {64, 73}, 79, 58, 37, 143);
  gfx::Bitmap galvanometer_face = NeedleFace(120, 130, {63, 73}, 79, 57, 35, 145);
  Sheet sheet(640, 300);
  const char* terminals = "*26,100,26,113*70,100,70,113*97,100,97,113*";
  auto* v = Add(new Voltmeter(&ids_), "电压表1");
  int x = 5;
  for (double current : {0.0, 0.00015, 0.0003, 0.0004}) {
    Niddle_Voltmeter meter;
    meter.SetTerminalTexts(terminals, terminals);
    meter.ParseTerminals(terminals);
    meter.SetModel(v);
    meter.AddPictureFrame(&face);
    v->Movement()->SetCurrentValue(current);
    sheet.Put(meter, x, 5);
    x += 125;
  }
  // The ammeter pinned left and wired the other way round; the
  // galvanometer at −1 mA.
  auto* a = Add(new Ammeter(&ids_), "电流表1");
  Niddle_Ammeter ammeter;
  ammeter.SetTerminalTexts(terminals, terminals);
  ammeter.ParseTerminals(terminals);
  ammeter.SetModel(a);
  ammeter.AddPictureFrame(&face);
  ammeter.reversed = true;
  ammeter.UpdateFace();
  a->MovementHalf1()->SetCurrentValue(1e-5);
  sheet.Put(ammeter, x, 5);
  auto* g = Resistor("电流计1", 0.95);
  g->SetCurrentValue(-0.001);
  Niddle_Galvanometer galvanometer;
  galvanometer.SetModel(g);
  galvanometer.AddPictureFrame(&galvanometer_face);
  sheet.Put(galvanometer, 5, 150);
  ExpectGolden(sheet.Bitmap(), "needles.png");
}

TEST_F(Goldens, DigitalDisplays) {
  gfx::Bitmap face = DisplayFace();
  Sheet sheet(330, 95);
  // A voltmeter across 1 V; an ohmmeter on 100 Ω; one on nothing.
  auto* v = Add(new Voltmeter(&ids_), "电压表1");
  Drive(v, 2, 1, 1.0, 0);
  auto* ohm = Add(new Twain_Joint(&ids_), "欧姆表1");
  ohm->SetEmf(1.5);
  ohm->SetResistance(1000);
  auto* r = Resistor("电阻1", 100);
  JoinAt(ohm, 1, r, 1);
  JoinAt(r, 2, ohm, 2);
  auto* open = Add(new Twain_Joint(&ids_), "欧姆表2");
  open->SetEmf(1.5);
  open->SetResistance(1000);
  ASSERT_TRUE(scene_.ComputeCircuit());
  Digital_Voltmeter volts;
  Digital_Ohm ohms, infinite;
  volts.SetModel(v);
  ohms.SetModel(ohm);
  infinite.SetModel(open);
  int x = 5;
  for (Graphics_Entity* display : std::initializer_list<Graphics_Entity*>{&volts, &ohms, &infinite}) {
    display->AddPictureFrame(&face);
    sheet.Put(*display, x, 3);
    x += 110;
  }
  ExpectGolden(sheet.Bitmap(), "digital_displays.png");
}

// A bulb frame per level: dark glass, ever brighter yellow, burnt grey.
gfx::Bitmap BulbFrame(int level) {
  gfx::Bitmap b(40, 60);
  b.Fill(gfx::clWhite);
  const int glow = level == 10 ? 90 : 60 + 19 * level;
  gfx::Canvas& c =
      Tools(b, kInk, level == 10 ? gfx::Rgb(glow, glow, glow) : gfx::Rgb(glow + 20, glow + 10, 40));
  c.Ellipse(4, 2, 36, 34);
  c.brush.color = gfx::Rgb(150, 150, 158);
  c.Rectangle(12, 34, 28, 50);
  if (level == 10) {
    c.MoveTo(10, 8);
    c.LineTo(30, 28);
    c.MoveTo(30, 8);
    c.LineTo(10, 28);
  }
  return b;
}

TEST_F(Goldens, BulbLevels) {
  std::vector<gfx::Bitmap> frames;
  for (int k = 0; k <= 10; ++k) frames.push_back(BulbFrame(k));
  Sheet sheet(150, 65);
  int x = 5;
  // 1.5 V, 1 W at 0.7 V, 1.4 V and 2.3 V.
  for (double volts : {0.7, 1.4, 2.3}) {
    scene_.DestroyModels();
    auto* bulb = Add(new Light(&ids_), "灯泡1");
    bulb->SetRating(1.5, 1, 1);
    Drive(bulb, 1, 2, volts, 0);
    ASSERT_TRUE(scene_.ComputeCircuit());
    G_Light picture;
    picture.SetModel(bulb);
    for (const gfx::Bitmap& f : frames) picture.AddPictureFrame(&f);
    sheet.Put(picture, x, 3);
    x += 48;
  }
  ExpectGolden(sheet.Bitmap(), "bulb_levels.png");
}

// Switch frames: a base with two posts and a lever, open or closed.
gfx::Bitmap LeverFrame(int w, std::initializer_list<gfx::Point> posts, gfx::Point pivot,
                       gfx::Point lever_end) {
  gfx::Bitmap b(w, 40);
  b.Fill(gfx::clWhite);
  gfx::Canvas& c = Tools(b, kInk, gfx::Rgb(206, 164, 110));
  c.Rectangle(2, 24, w - 2, 36);
  c.brush.color = gfx::Rgb(214, 170, 60);
  for (const gfx::Point& p : posts) c.Ellipse(p.x - 4, p.y - 4, p.x + 4, p.y + 4);
  c.pen.width = 3;
  c.MoveTo(pivot.x, pivot.y);
  c.LineTo(lever_end.x, lever_end.y);
  return b;
}

TEST_F(Goldens, SwitchRelayAndDialStates) {
  Sheet sheet(430, 290);
  // The single switch open and closed.
  gfx::Bitmap open = LeverFrame(60, {{10, 22}, {50, 22}}, {10, 22}, {44, 4});
  gfx::Bitmap closed = LeverFrame(60, {{10, 22}, {50, 22}}, {10, 22}, {50, 20});
  auto* contact = Add(new Twain_Joint(&ids_), "开关1");
  contact->SetResistance(OpenResistance);
  for (int k = 0; k < 2; ++k) {
    Single_Switch sw;
    sw.SetModel(contact);
    sw.AddPictureFrame(&open);
    sw.AddPictureFrame(&closed);
    if (k == 1) sw.NextFrame(1);
    sheet.Put(sw, 5 + 65 * k, 5);
  }
  // The double switch left, middle and right.
  gfx::Bitmap middle = LeverFrame(80, {{8, 22}, {40, 22}, {72, 22}}, {40, 22}, {40, 2});
  gfx::Bitmap right = LeverFrame(80, {{8, 22}, {40, 22}, {72, 22}}, {40, 22}, {72, 18});
  gfx::Bitmap left = LeverFrame(80, {{8, 22}, {40, 22}, {72, 22}}, {40, 22}, {8, 18});
  auto* model = Add(new Multi_Joint(&ids_), "双掷1");
  Twain_Joint* one = model->AddPart(0, OpenResistance);
  Twain_Joint* two = model->AddPart(0, OpenResistance);
  model->AddInnerWire(one, two, one->Terminal2Id(), two->Terminal1Id());
  model->AddTerminal(one, one->Terminal1Id());
  model->AddTerminal(one, one->Terminal2Id());
  model->AddTerminal(two, two->Terminal2Id());
  for (int step : {-1, 0, 1}) {
    Double_Switch sw;
    sw.SetModel(model);
    for (const gfx::Bitmap* f : {&middle, &right, &left}) sw.AddPictureFrame(f);
    if (step != 0) sw.NextFrame(step);
    sheet.Put(sw, 140 + 85 * (step + 1), 5);
    if (step != 0) sw.NextFrame(-step);  // back to the middle for the next
  }
  // The relay at rest and pulled in.
  gfx::Bitmap rest = LeverFrame(70, {{10, 22}, {60, 8}, {60, 22}}, {10, 22}, {60, 6});
  gfx::Bitmap pulled = LeverFrame(70, {{10, 22}, {60, 8}, {60, 22}}, {10, 22}, {60, 20});
  for (int k = 0; k < 2; ++k) {
    auto* relay = Add(new Relay(&ids_), "继电器1");
    auto* cell = Drive(relay, 1, 2, k == 0 ? 0.001 : 0.01, 0);  // 0.5 mA, 5 mA through the 2 Ω coil
    (void)cell;
    Settle();
    G_Relay picture;
    picture.SetModel(relay);
    picture.AddPictureFrame(&rest);
    picture.AddPictureFrame(&pulled);
    sheet.Put(picture, 5 + 75 * k, 55);
  }
  // The resistance box at 1234.56 Ω and at 9999.99 Ω.
  gfx::Bitmap box_face(86, 62);
  box_face.Fill(gfx::clWhite);
  {
    gfx::Canvas& c = Tools(box_face, kInk, gfx::Rgb(206, 164, 110));
    c.Rectangle(0, 0, 86, 62);
    c.brush.color = gfx::Rgb(30, 30, 30);
    for (const gfx::Point& p : {gfx::Point{0, 0}, {26, 0}, {51, 0}, {0, 30}, {26, 30}, {51, 30}}) {
      c.Ellipse(p.x + 11, p.y + 8, p.x + 31, p.y + 29);
    }
  }
  for (int k = 0; k < 2; ++k) {
    ResistanceBox box;
    box.AddPictureFrame(&box_face);
    if (k == 0) box.SetValue(1234.56f);
    sheet.Put(box, 170 + 90 * k, 55);
  }
  // The multimeter's knob at three positions.
  // The multimeter: its scale above the window line, the dial below.
  gfx::Bitmap multimeter_face = NeedleFace(240, 310, {119, 232}, 127, 185, 61, 119);
  Tools(multimeter_face, kInk, gfx::Rgb(60, 60, 60)).Ellipse(76, 189, 158, 271);
  std::vector<gfx::Bitmap> knobs;
  for (int k = 0; k < Niddle_Multimeter::kPositions; ++k) {
    gfx::Bitmap knob(60, 60);
    knob.Fill(gfx::clWhite);
    gfx::Canvas& c = Tools(knob, kInk, gfx::Rgb(60, 60, 60));
    c.Ellipse(5, 5, 55, 55);
    c.pen = {gfx::Rgb(230, 230, 230), 3, gfx::PenStyle::Solid, gfx::PenMode::Copy};
    const double a = (135 - 15 * k) * std::numbers::pi / 180;
    c.MoveTo(30, 30);
    c.LineTo(30 + static_cast<int>(22 * std::cos(a)), 30 - static_cast<int>(22 * std::sin(a)));
    knobs.push_back(knob);
  }
  auto* m = Add(new Multimeter(&ids_), "万用表1");
  for (int k = 0; k < 3; ++k) {
    Niddle_Multimeter meter;
    meter.SetModel(m);
    meter.AddPictureFrame(&multimeter_face);
    for (const gfx::Bitmap& knob : knobs) meter.AddPictureFrame(&knob);
    meter.dial = 6 * k;
    meter.Zoom(0.5f);
    sheet.Put(meter, 5 + 125 * k, 125);
  }
  ExpectGolden(sheet.Bitmap(), "switch_relay_dial_states.png");
}

TEST_F(Goldens, MachinesAtAQuarterTurn) {
  gfx::Bitmap north(80, 162), south(80, 162);
  for (auto [magnet, colour] :
       {std::pair{&north, gfx::Rgb(210, 30, 30)}, std::pair{&south, gfx::Rgb(30, 60, 210)}}) {
    magnet->Fill(gfx::clWhite);
    Tools(*magnet, kInk, colour).Rectangle(0, 10, 40, 90);
  }
  Sheet sheet(390, 205);
  auto* motor = Add(new DC_Generator(&ids_), "发电机1");
  auto* ac = Add(new AC_Generator(&ids_), "发电机2");
  auto* load = Resistor("电阻1", 10);
  JoinAt(ac, 1, load, 1);
  JoinAt(load, 2, ac, 2);
  // Turned by a quarter and a little more (each solution turns them once).
  motor->SetSpeed(0.4);
  ac->SetSpeed(0.4);
  for (int n = 0; n < 4; ++n) scene_.ComputeCircuit();
  G_dcmotor dc;
  dc.SetModel(motor);
  dc.AddPictureFrame(&north);
  dc.AddPictureFrame(&south);
  sheet.Put(dc, 2, 2);
  G_AcGenerator generator;
  generator.SetModel(ac);
  generator.AddPictureFrame(&north);
  generator.AddPictureFrame(&south);
  sheet.Put(generator, 195, 2);
  ExpectGolden(sheet.Bitmap(), "machines.png");
}

// The signal source running: the newest piece of a sine's trace, and the
// edge of a square wave as it flips, the lamp lit and the three values.
TEST_F(Goldens, SignalSourceTraces) {
  uint32_t now = 10000;
  sys::SetClockSource([&now] { return now; });
  gfx::Bitmap face(190, 95);
  face.Fill(gfx::clWhite);
  {
    gfx::Canvas& c = Tools(face, kInk, gfx::Rgb(200, 200, 205));
    c.Rectangle(0, 0, 190, 95);
    c.brush.color = gfx::Rgb(20, 40, 20);
    c.Rectangle(9, 7, 113, 49);
    c.brush.color = gfx::Rgb(230, 230, 230);
    for (const gfx::Rect& r : {gfx::Rect{5, 77, 13, 86},
                               {31, 77, 38, 86},
                               {50, 77, 57, 86},
                               {76, 77, 83, 86},
                               {93, 77, 100, 86},
                               {119, 77, 126, 86}}) {
      c.Rectangle(r);
    }
  }
  Sheet sheet(390, 100);
  for (int k = 0; k < 2; ++k) {
    auto* source = Add(new Voltage_Oscillator(&ids_), "信号源1");
    source->SetWaveType(k == 0 ? Voltage_Oscillator::kSine : Voltage_Oscillator::kSquare1);
    source->SetSignal(2, k == 0 ? 0.5 : 1, 0);
    G_Vosc picture;
    picture.SetModel(source);
    picture.AddPictureFrame(&face);
    picture.SetPosition(5 + 195 * k, 3);
    picture.ClickAt(MouseButton::Left, 5 + 195 * k + 160, 3 + 80);  // on
    now += 10;
    gfx::Bitmap scratch(200, 100);
    // Samples 0.3 s apart, the last drawn on the sheet: the square wave's
    // has just flipped to its high level.
    for (int n = 0; n < 4; ++n) {
      now += 300;
      picture.Draw(scratch.Canvas());
    }
    now = k == 0 ? now + 300 : now + 350;
    sheet.Put(picture, 5 + 195 * k, 3);
  }
  sys::SetClockSource({});
  ExpectGolden(sheet.Bitmap(), "signal_source.png");
}

}  // namespace
}  // namespace circuit::testing

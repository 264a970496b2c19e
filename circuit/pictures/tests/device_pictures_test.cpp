// The device pictures over their models: which frame each shows for the
// solved state, what a click on its controls does to the model, the sounds
// it plays, and what a copy keeps.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "circuit/engine/bell.h"
#include "circuit/engine/devices.h"
#include "circuit/engine/models.h"
#include "circuit/engine/signal_source.h"
#include "circuit/pictures/component_pictures.h"
#include "circuit/pictures/control_pictures.h"
#include "circuit/pictures/tests/device_fixture.h"
#include "platform/sys/clock.h"

namespace circuit::testing {
namespace {

// Which of the set's frames the picture's work image shows.
int ShownFrame(Graphics_Entity& picture, const FrameSet& frames) {
  // One sample point identifies the frame, so this works only while the frames of a set differ in
  // colour at (5, 5). Photographic pictures are searched first and give 0, 1, 2 and so on; symbols
  // give 100 plus their index, so 100 means the first symbol. -1 means the work image matches
  // neither list, for instance when nothing has been painted yet.
  const gfx::Color c = picture.WorkImage().Pixel(5, 5);
  for (size_t k = 0; k < frames.pictures.size(); ++k) {
    if (frames.pictures[k]->Pixel(5, 5) == c) return static_cast<int>(k);
  }
  for (size_t k = 0; k < frames.symbols.size(); ++k) {
    if (frames.symbols[k]->Pixel(5, 5) == c) return 100 + static_cast<int>(k);
  }
  return -1;
}

// Adds to the board fixture one way of building a picture over a model. Tests change the model or
// click the picture, let the scene solve the circuit, paint with Drawn and then ask ShownFrame
// what came out; without the paint the work image still holds the earlier frame.
class Devices : public DeviceBoard {
 protected:
  // The caller owns the returned picture but not the model, which is passed as a plain pointer and
  // has to stay alive while the picture is used. The same terminal text serves both views, so
  // toggling to the symbol leaves the terminals where they were.
  template <typename P>
  std::unique_ptr<P> Picture(Circuit_Impl* model, const FrameSet& frames,
                             const char* terminals = "*0,10,-3,10*") {
    auto picture = std::make_unique<P>();
    picture->SetTerminalTexts(terminals, terminals);
    picture->ParseTerminals(terminals);
    picture->SetModel(model);
    // Clicks are given in board coordinates, so with this position a click at (120, 110) lands at
    // (20, 10) inside the picture.
    picture->SetPosition(100, 100);
    frames.AddTo(*picture);
    return picture;
  }
};

// --------------------------------------------------------------- switches

TEST_F(Devices, SingleSwitchTogglesItsContactAndFrame) {
  FrameSet frames(2, 2, 60, 40);
  auto* contact = Add(new Twain_Joint(&ids_), "开关1");
  contact->SetResistance(0);  // a closed switch as a record stores it (1e-50 in single precision)
  auto sw = Picture<Single_Switch>(contact, frames);
  sw->NextFrame(1);  // as the record's closed switch is put
  // The zero stored above has to read back as ClosedResistance by now, and the comparison is
  // exact. The clicks below rely on this starting state: a switch that began open would have all
  // its expectations reversed.
  ASSERT_EQ(contact->GetResistance(), ClosedResistance);
  ASSERT_EQ(sw->CurrentPicture(), frames.pictures[1].get());
  // Counted after the set-up, so that what follows measures clicks alone. Two clicks on the switch
  // cost one computation each, and the third, which misses, costs none: before + 2 at the end.
  const int before = scene_.ComputationCount();
  sw->ClickAt(MouseButton::Left, 120, 110);
  EXPECT_EQ(contact->GetResistance(), OpenResistance);
  EXPECT_EQ(sw->CurrentPicture(), frames.pictures[0].get());
  EXPECT_EQ(scene_.ComputationCount(), before + 1);
  sw->ClickAt(MouseButton::Left, 120, 110);
  EXPECT_EQ(contact->GetResistance(), ClosedResistance);
  EXPECT_EQ(sw->CurrentPicture(), frames.pictures[1].get());
  sw->ClickAt(MouseButton::Left, 10, 10);  // off the picture: nothing
  EXPECT_EQ(contact->GetResistance(), ClosedResistance);
  EXPECT_EQ(scene_.ComputationCount(), before + 2);
}

TEST_F(Devices, DoubleSwitchWalksTowardsTheClickedEnd) {
  FrameSet frames(3, 3, 80, 45);
  auto* model = Add(new Multi_Joint(&ids_), "双掷1");
  Twain_Joint* left = model->AddPart(0, OpenResistance);
  Twain_Joint* right = model->AddPart(0, OpenResistance);
  // The two contacts are in series, and the wire between them makes left's second terminal the
  // common one. The outside terminals are therefore left's first, the common point and right's
  // second, in the order of the three groups in the terminal text below.
  model->AddInnerWire(left, right, left->Terminal2Id(), right->Terminal1Id());
  model->AddTerminal(left, left->Terminal1Id());
  model->AddTerminal(left, left->Terminal2Id());
  model->AddTerminal(right, right->Terminal2Id());
  auto sw = Picture<Double_Switch>(model, frames, "*5,30,3,30*39,30,39,38*73,30,75,30*");
  sw->NextFrame(-1);  // left
  struct Step {
    int x;  // the click, at y = 130
    bool left_closed, right_closed;
    int frame;
  };
  // Frame 0 is the middle, 1 right and 2 left. A click moves the lever one position towards the
  // nearer end, so going from left to right takes two clicks at 170 and passes through the middle
  // with both contacts open. x = 104 is 4 inside the picture, beside the first terminal at 5; 170
  // is 70, beside the last at 73.
  const Step steps[] = {
      {104, true, false, 2},   // near the first terminal: stays left
      {170, false, false, 0},  // near the last: the middle
      {170, false, true, 1},   // then right
      {170, false, true, 1},   // and no further
      {104, false, false, 0}, {104, true, false, 2},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.x);
    sw->ClickAt(MouseButton::Left, s.x, 130);
    EXPECT_EQ(left->GetResistance() == ClosedResistance, s.left_closed);
    EXPECT_EQ(right->GetResistance() == ClosedResistance, s.right_closed);
    EXPECT_EQ(sw->CurrentPicture(), frames.pictures[static_cast<size_t>(s.frame)].get());
  }
}

// Coil on 1.2 V through 998 Ω: 1.2 mA. At, below and above the pull-in
// current the relay's contacts and its frame.
TEST_F(Devices, RelayShowsItsContactsAtAndAroundPullIn) {
  FrameSet frames(2, 2, 60, 70);
  auto* relay = Add(new Relay(&ids_), "继电器1");
  auto* cell = Cell("电池1", 1.2, 998);
  JoinAt(cell, 1, relay, 1);
  JoinAt(relay, 2, cell, 2);
  auto picture = Picture<G_Relay>(relay, frames);
  Settle();
  // 1.2 mA from 1.2 V means 1000 Ω in all, so the coil itself has 2 Ω. The solved value is kept
  // instead of the literal 0.0012, because the cases are fractions of it: 1.32 mA leaves the relay
  // at rest and 1.08 mA pulls it in.
  const double coil = relay->CoilCurrent();
  ASSERT_NEAR(coil, 0.0012, 1e-15);
  struct Case {
    double pull_in;
    bool closed_contact, open_contact;
    int frame;
  };
  // Above the coil's current: at rest. Below it: pulled in.
  for (const Case c : {Case{coil * 1.1, true, false, 0}, Case{coil * 0.9, false, true, 1},
                       Case{coil * 1.1, true, false, 0}}) {
    SCOPED_TRACE(c.pull_in);
    // A new pull-in current is followed by registering the rules again and settling before the
    // contacts are read. The third case goes back to the first threshold to show that a relay once
    // pulled in also lets go.
    relay->SetPullInCurrent(c.pull_in);
    relay->RegisterRules();
    Settle();
    EXPECT_EQ(relay->NormallyClosedContact()->GetResistance() == ClosedResistance, c.closed_contact);
    EXPECT_EQ(relay->NormallyOpenContact()->GetResistance() == ClosedResistance, c.open_contact);
    Drawn(*picture, 10, 10);
    EXPECT_EQ(ShownFrame(*picture, frames), c.frame);
  }
  // Exactly at it: both contacts closed, the armature drawn pulled in.
  relay->SetPullInCurrent(relay->CoilCurrent());
  relay->RegisterRules();
  scene_.computing = true;  // as inside a read-back: no new solution moves the current by a bit
  // The rules are run directly on the current already solved. With current and threshold the same
  // double, the tie meets the condition of both contacts, which a fresh solution could upset by a
  // last-bit difference.
  relay->GetController()->ApplyRules();
  scene_.computing = false;
  EXPECT_EQ(relay->NormallyClosedContact()->GetResistance(), ClosedResistance);
  EXPECT_EQ(relay->NormallyOpenContact()->GetResistance(), ClosedResistance);
  Drawn(*picture, 10, 10);
  EXPECT_EQ(ShownFrame(*picture, frames), 1);
}

TEST_F(Devices, PrimaryCellTogglesFreshAndUsed) {
  FrameSet frames(2, 1, 100, 70);
  auto* cell = Add(new Twain_Joint(&ids_), "原电池1");
  cell->SetEmf(-1.4);
  cell->SetResistance(0.3);
  auto picture = Picture<G_OriBattery>(cell, frames);
  Drawn(*picture, 10, 10);
  EXPECT_EQ(ShownFrame(*picture, frames), 0);  // not fresh, whatever the record gave
  // (150, 140) is (50, 40) inside the picture. The first click makes the cell fresh, with 1.5 V
  // and 0.1 Ω, and the next makes it used, with 1.2 V and 0.2 Ω; both replace the 1.4 V and 0.3 Ω
  // set at the start. The EMF is negative here, as in the other sources these tests set.
  picture->ClickAt(MouseButton::Left, 150, 140);
  EXPECT_EQ(cell->GetEmf(), -1.5);
  EXPECT_EQ(cell->GetResistance(), 0.1);
  Drawn(*picture, 10, 10);
  EXPECT_EQ(ShownFrame(*picture, frames), 1);
  std::unique_ptr<Graphics_Impl> copy(picture->Clone());
  auto* copied = dynamic_cast<G_OriBattery*>(copy.get());
  ASSERT_NE(copied, nullptr);
  EXPECT_TRUE(copied->fresh);
  // The copy has a model of its own, which the test must free itself. The original cell is still
  // used below, so a shared model would be destroyed too early. The copied picture lives on to the
  // end of the test and must not be asked about its model after this.
  delete copied->GetModel();
  picture->ClickAt(MouseButton::Left, 150, 140);
  EXPECT_EQ(cell->GetEmf(), -1.2);
  EXPECT_EQ(cell->GetResistance(), 0.2);
  // (10, 10) lies within the 100 by 70 frame, yet the cell ignores it: the area that reacts is
  // smaller than the picture.
  picture->ClickAt(MouseButton::Left, 110, 110);  // outside its rectangle
  EXPECT_EQ(cell->GetEmf(), -1.2);
}

// --------------------------------------------------------------- lamps

// A 1.5 V, 1 W bulb: frame by level, and one crack when it burns out,
// however often the board is painted.
TEST_F(Devices, BulbFramesAndOneSoundWhenItBurnsOut) {
  FrameSet frames(11, 1, 40, 40);
  auto* bulb = Add(new Light(&ids_), "灯泡1");
  bulb->SetRating(1.5, 1, 1);
  auto* cell = Drive(bulb, 1, 2, 0.7, 0);
  auto picture = Picture<G_Light>(bulb, frames);
  picture->SetSoundPath();
  EXPECT_EQ(picture->SoundPath(), "/sounds/保险丝.wav");
  struct Case {
    double volts;
    int frame;
  };
  // These are about 0.47, 0.93 and 1.33 of the rated 1.5 V. They all stay below the burn-out limit
  // of 1.5 × 1.5 = 2.25 V, so the level rises without a sound.
  for (const Case c : {Case{0.7, 0}, Case{1.4, 4}, Case{2.0, 8}}) {
    cell->SetEmf(-c.volts);
    Settle();
    Drawn(*picture, 10, 10);
    EXPECT_EQ(ShownFrame(*picture, frames), c.frame) << c.volts;
  }
  EXPECT_TRUE(ui_.sounds.empty());
  cell->SetEmf(-2.3);
  // A single computation, not Settle, catches the moment between overload and open circuit: 2.3 V
  // is over the 2.25 V limit, but current still flows. Settle further down carries the burn-out
  // through to OpenResistance.
  scene_.ComputeCircuit();  // above 1.5 U, still hot: level 10, current flowing
  for (int paint = 0; paint < 3; ++paint) {
    Drawn(*picture, 10, 10);
    EXPECT_EQ(ShownFrame(*picture, frames), 10);
  }
  Settle();
  EXPECT_EQ(bulb->GetResistance(), OpenResistance);
  picture->ToggleView();  // the symbol view knows it too, and stays quiet
  for (int paint = 0; paint < 3; ++paint) Drawn(*picture, 10, 10);
  EXPECT_EQ(ShownFrame(*picture, frames), 100);
  // Six paints in two views have gone by since the overload, and the list still holds a single
  // entry.
  EXPECT_EQ(ui_.sounds, std::vector<std::string>{"/sounds/保险丝.wav"});
  // Repaired and burnt again: heard again.
  picture->ToggleView();
  cell->SetEmf(-1.0);
  // The voltage is lowered first, since at 2.3 V the repaired bulb would burn out again as soon as
  // the circuit was solved. The paint that follows takes place with the bulb whole, which
  // separates the two burn-outs for the picture.
  bulb->Repair();
  Settle();
  Drawn(*picture, 10, 10);
  cell->SetEmf(-3.0);
  scene_.ComputeCircuit();
  Drawn(*picture, 10, 10);
  EXPECT_EQ(ui_.sounds.size(), 2u);
}

TEST_F(Devices, FuseBlowsOnceAndIsHeardOnce) {
  FrameSet frames(2, 2, 70, 20);
  auto* fuse = Add(new Twain_Joint(&ids_), "保险丝1");
  fuse->SetResistance(1);
  fuse->SetSavedResistance(1);
  fuse->SetMaxCurrent(1.0);
  // 0.5 V across 1 Ω gives 0.5 A, half of what the fuse bears, so the first paint shows it whole.
  auto* cell = Drive(fuse, 1, 2, 0.5, 0);
  auto picture = Picture<G_Fuse>(fuse, frames);
  picture->SetSoundPath();
  Settle();
  Drawn(*picture, 10, 10);
  EXPECT_EQ(ShownFrame(*picture, frames), 0);
  cell->SetEmf(-2.0);  // 2 A through a 1 A fuse
  scene_.ComputeCircuit();
  // Reading the warning also clears it. The second read, after Settle and more paints, must be
  // empty, which shows that a blown fuse does not report itself again.
  EXPECT_EQ(scene_.TakeOverloadWarning(), std::string(" 保险丝1 ") + kMsgOverloadProtected);
  for (int paint = 0; paint < 3; ++paint) {
    Drawn(*picture, 10, 10);
    EXPECT_EQ(ShownFrame(*picture, frames), 1);
  }
  Settle();
  Drawn(*picture, 10, 10);
  EXPECT_EQ(ui_.sounds, std::vector<std::string>{"/sounds/保险丝.wav"});
  EXPECT_EQ(scene_.TakeOverloadWarning(), "");  // reported once
  cell->SetEmf(-0.5);
  // The EMF is back to 0.5 V before the repair, so the fuse is not overloaded again at once. The
  // whole frame returns at the next paint, with no Settle in between.
  fuse->Repair();
  Drawn(*picture, 10, 10);
  EXPECT_EQ(ShownFrame(*picture, frames), 0);
}

TEST_F(Devices, BellRingsFromItsStartCurrent) {
  FrameSet frames(2, 1, 80, 30);
  auto* bell = Add(new Bell(&ids_), "电铃1");
  bell->SetStartCurrent(0.1);
  auto* cell = Drive(bell, 1, 2, 0.9, 0);  // 10 Ω: 0.09 A
  auto picture = Picture<G_Bell>(bell, frames);
  picture->SetSoundPath();
  Settle();
  Drawn(*picture, 10, 10);
  EXPECT_FALSE(picture->Ringing());
  EXPECT_EQ(ShownFrame(*picture, frames), 0);
  EXPECT_TRUE(ui_.sounds.empty());
  cell->SetEmf(-1.2);  // 0.12 A
  Settle();
  Drawn(*picture, 10, 10);
  Drawn(*picture, 10, 10);
  EXPECT_TRUE(picture->Ringing());
  EXPECT_EQ(ShownFrame(*picture, frames), 1);
  // Unlike the bulb's single crack, the loop is requested at every paint while the bell rings, so
  // two paints leave two entries.
  EXPECT_EQ(ui_.looping_sounds, (std::vector<std::string>{"/sounds/电铃.wav", "/sounds/电铃.wav"}));
  picture->ToggleView();
  Drawn(*picture, 10, 10);
  EXPECT_EQ(ShownFrame(*picture, frames), 100);  // the symbol does not ring
  // Taken just before the picture is destroyed, because earlier steps may already have stopped the
  // sound. Destroying the picture must add exactly one stop, otherwise the loop would go on with
  // no bell on the board.
  const int stops = ui_.sound_stops;
  picture.reset();
  EXPECT_EQ(ui_.sound_stops, stops + 1);
}

TEST_F(Devices, SignalLampAndLightEmittingDiode) {
  FrameSet lamp_frames(8, 1, 80, 40);
  auto* lamp = Add(new Twain_Joint(&ids_), "信号灯1");
  lamp->SetResistance(1000);
  auto* cell = Drive(lamp, 1, 2, 2e-3, 0);  // 2 µA
  auto picture = Picture<Signal_Light>(lamp, lamp_frames);
  picture->SetColor(3);
  Settle();
  Drawn(*picture, 10, 10);
  // Frame 0 is the dark lamp, so colour 3 is found at frame 4. The same lamp at 0.5 mV carries 0.5
  // µA and goes dark.
  EXPECT_EQ(ShownFrame(*picture, lamp_frames), 4);
  cell->SetEmf(-0.5e-3);
  Settle();
  Drawn(*picture, 10, 10);
  EXPECT_EQ(ShownFrame(*picture, lamp_frames), 0);

  // The diode's circuit shares no joint with the lamp's, so both can stand on one board without
  // affecting each other's currents.
  FrameSet led_frames(2, 1, 60, 20);
  auto* diode = Add(new Diode(&ids_), "发光二极管1");
  auto* series = Resistor("电阻1", 3000);
  auto* led_cell = Cell("电池2", 1.3, 0);
  JoinAt(led_cell, 1, diode, 1);
  JoinAt(diode, 2, series, 1);
  JoinAt(series, 2, led_cell, 2);
  auto led = Picture<Lighting_Diode>(diode, led_frames);
  Settle();  // 1.3 V over 3003 Ω: 0.43 mA
  ASSERT_NEAR(diode->CurrentValue(), 1.3 / 3003, 1e-9);
  Drawn(*led, 10, 10);
  EXPECT_EQ(ShownFrame(*led, led_frames), 1);
  led_cell->SetEmf(-0.8);  // 0.27 mA
  Settle();
  // Confirms that the diode still conducts, with its 3 Ω in series with the 3000 Ω. The dark frame
  // below therefore comes from too little current and not from a blocked diode.
  ASSERT_NEAR(diode->CurrentValue(), 0.8 / 3003, 1e-9);
  Drawn(*led, 10, 10);
  EXPECT_EQ(ShownFrame(*led, led_frames), 0);
}

// --------------------------------------------------------------- signal source

class SignalSourcePicture : public Devices {
 protected:
  SignalSourcePicture() {
    // The clock is global and the lambda holds this fixture's address. Members are initialised
    // before the constructor body runs, so now_ is already 1000 when the source is installed.
    sys::SetClockSource([this] { return now_; });
  }
  // Takes the lambda out before now_ and the board beneath it are destroyed; left in place, the
  // clock would read a dead object in the next test.
  ~SignalSourcePicture() override { sys::SetClockSource({}); }
  uint32_t now_ = 1000;
};

TEST_F(SignalSourcePicture, ButtonsStepTheSignal) {
  FrameSet frames(1, 1, 190, 95);
  auto* source = Add(new Voltage_Oscillator(&ids_), "信号源1");
  auto picture = Picture<G_Vosc>(source, frames);
  struct Case {
    double a, f, q;     // before
    int x, y;           // the click, relative to the picture
    double na, nf, nq;  // after
  };
  // Amplitude moves by 0.2 and Q by 0.1. The frequency step depends on the value and the
  // direction: at 1 it is a whole unit upwards (to 2) but a tenth downwards (to 0.9), so that both
  // ranges meet at 1 without a gap.
  const Case cases[] = {
      {1, 1, 0, 34, 80, 1.2, 1, 0},    // amplitude up
      {1, 1, 0, 8, 80, 0.8, 1, 0},     // amplitude down
      {1, 0.5, 0, 78, 80, 1, 0.6, 0},  // frequency up below 1
      {1, 1, 0, 78, 80, 1, 2, 0},      // from 1
      {1, 2, 0, 52, 80, 1, 1, 0},      // frequency down from 2
      {1, 1, 0, 52, 80, 1, 0.9, 0},    // from 1
      {1, 1, 0, 121, 80, 1, 1, 0.1},   // Q up
      {1, 1, 0, 95, 80, 1, 1, -0.1},   // Q down
      {1, 1, 0.3, 60, 40, 1, 1, 0.3},  // elsewhere: unchanged
      {0.1, 1, 0, 8, 80, -0.1, 1, 0},  // nothing stops the amplitude
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
    // Sets all three values afresh, so no case depends on the one before, and a button that
    // changed a second value would be noticed.
    source->SetSignal(c.a, c.f, c.q);
    picture->ClickAt(MouseButton::Left, 100 + c.x, 100 + c.y);
    EXPECT_NEAR(source->GetAmplitude(), c.na, 1e-12);
    EXPECT_NEAR(source->GetFrequency(), c.nf, 1e-12);
    EXPECT_NEAR(source->GetParameterQ(), c.nq, 1e-12);
  }
}

TEST_F(SignalSourcePicture, PowerSwitchLampAndValues) {
  FrameSet frames(1, 1, 190, 95);
  auto* source = Add(new Voltage_Oscillator(&ids_), "信号源1");
  auto* r = Resistor("电阻1", 9);
  JoinAt(source, 1, r, 1);
  JoinAt(r, 2, source, 2);
  auto picture = Picture<G_Vosc>(source, frames);
  // The picture's name is the bare word, without the number that the model's name ends in.
  EXPECT_EQ(picture->GetName(), "信号源");
  Settle();
  Drawn(*picture, 10, 10);
  const gfx::Point lamp{167, 80};  // inside the power switch's ellipse
  EXPECT_EQ(picture->WorkImage().Pixel(lamp.x, lamp.y), gfx::clRed);
  picture->ClickAt(MouseButton::Left, 100 + 160, 100 + 80);
  EXPECT_TRUE(source->IsOn());
  Drawn(*picture, 10, 10);
  EXPECT_EQ(picture->WorkImage().Pixel(lamp.x, lamp.y), gfx::clLime);
  EXPECT_TRUE(scene_.dirty);  // running: every solution asks for the next
  // Time has to pass between solutions for a running signal. ComputePending is used in place of
  // Settle because the source marks the scene dirty again after the solution, so there is no state
  // of rest to wait for until it is switched off.
  now_ += 250;
  scene_.ComputePending();
  EXPECT_TRUE(scene_.dirty);
  picture->ClickAt(MouseButton::Left, 100 + 160, 100 + 80);
  EXPECT_FALSE(source->IsOn());
  EXPECT_EQ(source->GetEmf(), 0.0);
  Settle();
  EXPECT_FALSE(scene_.dirty);
  std::unique_ptr<Graphics_Impl> copy(picture->Clone());
  auto* copied = dynamic_cast<G_Vosc*>(copy.get());
  ASSERT_NE(copied, nullptr);
  // A copy starts its timing from zero and does not take over the moment of the original's last
  // step.
  EXPECT_EQ(copied->previous_time, 0.0);
  delete copied->GetModel();
}

// --------------------------------------------------------------- controls

TEST_F(Devices, ResistanceBoxSplitsItsValueIntoDigits) {
  ResistanceBox box;
  for (int d = 0; d < 6; ++d) EXPECT_EQ(box.Digit(d), 9);
  EXPECT_FLOAT_EQ(box.Value(), 9999.99f);
  struct Case {
    float value;
    int digits[6];  // hundredths to thousands
  };
  // Digit 0 is the hundredths, so 1234.56 reads backwards as 6, 5, 4, 3, 2, 1. Floats such as 0.3
  // are not exact, and the digits must still come out whole. One box serves all the cases, so
  // SetValue has to overwrite every digit, including those that become 0.
  const Case cases[] = {{1234.56f, {6, 5, 4, 3, 2, 1}},
                        {0.3f, {0, 3, 0, 0, 0, 0}},
                        {9999.99f, {9, 9, 9, 9, 9, 9}},
                        {20000, {9, 9, 9, 9, 9, 9}},  // beyond the box: its largest value
                        {-5, {0, 0, 0, 0, 0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    box.SetValue(c.value);
    for (int d = 0; d < 6; ++d) EXPECT_EQ(box.Digit(d), c.digits[d]) << d;
  }
}

TEST_F(Devices, ResistanceBoxDialsTurnAndSetTheModel) {
  FrameSet frames(1, 1, 80, 60);
  auto* model = Add(new Twain_Joint(&ids_), "电阻箱1");
  model->SetResistance(123);
  auto box = Picture<ResistanceBox>(model, frames);
  // A click on no knob still sets the model to the dials' 9999.99 Ω.
  box->ClickAt(MouseButton::Left, 102, 102);
  EXPECT_NEAR(model->GetResistance(), 9999.99, 1e-3);
  // The thousands dial (its knob at (62 to 82, 38 to 59)): a click just
  // clockwise of its marker at 9 turns it up, to 0.
  const gfx::Point nine = box->markers[9];
  // The dial's corner is at (51, 30) in the picture and its centre (21, 18) further on, at (72,
  // 48). Markers are relative to that corner, hence the 51 and 30 added below; the y difference is
  // negated because y grows downwards on the screen.
  const gfx::Point centre{51 + 21, 30 + 18};
  const double a = std::atan2(-(nine.y + 30 - centre.y), nine.x + 51 - centre.x);
  // Clicks fall on a circle of 8 pixels, which stays inside the knob. An offset of 0.4 radians is
  // about 3 pixels there, enough for rounding to whole pixels not to change the side of the
  // marker.
  const auto click_at = [&](double angle) {
    box->ClickAt(MouseButton::Left, 100 + centre.x + static_cast<int>(std::lround(8 * std::cos(angle))),
                 100 + centre.y - static_cast<int>(std::lround(8 * std::sin(angle))));
  };
  click_at(a - 0.4);  // clockwise on the screen
  EXPECT_EQ(box->Digit(5), 0);
  // Only the thousands digit turns: 9 to 0 takes 9000 off 9999.99, with no carry into another
  // dial.
  EXPECT_NEAR(model->GetResistance(), 999.99, 1e-3);
  click_at(a + 0.4);  // counter-clockwise of the marker now at 0: down to 9
  EXPECT_EQ(box->Digit(5), 9);
  std::unique_ptr<Graphics_Impl> copy(box->Clone());
  auto* copied = static_cast<ResistanceBox*>(copy.get());
  EXPECT_EQ(copied->Digit(5), 9);
  EXPECT_EQ(copied->Value(), box->Value());
  delete copied->GetModel();
}

TEST_F(Devices, PhotocellConductsWhenItsLightIsAboveTheThreshold) {
  FrameSet frames(8, 1, 115, 60);
  auto* cell = Add(new Twain_Joint(&ids_), "光电管1");
  cell->SetResistance(OpenResistance);
  auto picture = Picture<Photoemission>(cell, frames);
  struct Case {
    int colour;
    float threshold;
    bool conducts;
  };
  for (const Case c : {Case{1, 4.545e14f, true}, Case{1, 5.0e14f, false}, Case{7, 7.4e14f, true}}) {
    SCOPED_TRACE(c.colour);
    picture->SetLightColor(c.colour);
    picture->SetCathodeValue(c.threshold);
    // Colour and threshold are set while the lamp is off, and this click lights it. The second
    // click puts it out again, so the next case also starts dark with the cell open.
    picture->ClickAt(MouseButton::Left, 105, 130);  // the lamp switch
    ASSERT_TRUE(picture->LampOn());
    EXPECT_EQ(cell->GetResistance() == ClosedResistance, c.conducts);
    Drawn(*picture, 10, 10);
    // The lit frame follows the colour alone: the second case shows frame 1 although the cell does
    // not conduct.
    EXPECT_EQ(ShownFrame(*picture, frames), c.colour);
    picture->ClickAt(MouseButton::Left, 105, 130);
    EXPECT_EQ(cell->GetResistance(), OpenResistance);
    Drawn(*picture, 10, 10);
    EXPECT_EQ(ShownFrame(*picture, frames), 0);
  }
  picture->SetLightColor(0);
  picture->SetLightColor(8);
  picture->SetCathodeValue(0);
  picture->SetCathodeValue(-1);
  // Colours 0 and 8 and thresholds 0 and -1 are refused, not clamped, so the values of the last
  // case remain.
  EXPECT_EQ(picture->GetLightColor(), 7);
  EXPECT_EQ(picture->GetCathodeValue(), 7.4e14f);
}

TEST_F(Devices, VariableCapacitorStopsAtItsEndPositions) {
  FrameSet frames(9, 1, 60, 50);
  auto* c = Add(new Capacitor(&ids_), "可变电容1");
  auto picture = Picture<Var_Capacitor>(c, frames);
  picture->SetMaxCapacitance(1e-4);
  picture->SetCapacitance(1e-4);
  // Positions run from 1 to 9, so twelve clicks are more than the eight steps between the ends;
  // the surplus must neither wrap nor go past. The capacitance falls to a fifth of the maximum at
  // 9, and the frame index is the position less one.
  for (int k = 0; k < 12; ++k) picture->ClickAt(MouseButton::Left, 120, 120);  // turn in
  EXPECT_EQ(picture->GetPlatePosition(), 9);
  EXPECT_NEAR(c->GetCapacitance(), 0.2e-4, 1e-12);
  Drawn(*picture, 10, 10);
  EXPECT_EQ(ShownFrame(*picture, frames), 8);
  for (int k = 0; k < 12; ++k) picture->ClickAt(MouseButton::Left, 148, 120);  // turn out
  EXPECT_EQ(picture->GetPlatePosition(), 1);
  EXPECT_NEAR(c->GetCapacitance(), 1e-4, 1e-12);
  // A maximum of zero is ignored and the earlier one stays in force.
  picture->SetMaxCapacitance(0);
  EXPECT_EQ(picture->GetMaxCapacitance(), 1e-4);
}

}  // namespace
}  // namespace circuit::testing

// The signal source on an injected clock: its waves against their closed
// forms, the square waves' first periods, and how it keeps the circuit being
// solved while it is on.
#include "circuit/engine/signal_source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "circuit/engine/tests/circuit_fixture.h"
#include "platform/sys/clock.h"

namespace circuit::testing {
namespace {

class SignalSource : public CircuitTest {
 protected:
  SignalSource() {
    sys::SetClockSource([this] { return now_; });
  }
  ~SignalSource() override { sys::SetClockSource({}); }

  uint32_t now_ = 5000;  // milliseconds; a clock reading of 0 means "never started"
};

TEST_F(SignalSource, WavesFollowTheClockFromSwitchingOn) {
  static constexpr double pi = std::numbers::pi;
  struct Case {
    int type;
    double a, f, q;
    double (*expected)(double a, double f, double q, double t);
  };
  const Case cases[] = {
      {1, 2.0, 3.0, 0.5,
       [](double a, double f, double q, double t) { return a * std::sin(2 * pi * f * t + q); }},
      {2, 1.5, 0.25, -1,
       [](double a, double f, double q, double t) { return a * std::cos(2 * pi * f * t + q); }},
  };
  for (const Case& c : cases) {
    Voltage_Oscillator source(&ids_);
    source.SetWaveType(c.type);
    source.SetSignal(c.a, c.f, c.q);
    double t = -1;
    EXPECT_EQ(source.SourceVoltage(&t), 0.0);  // off
    EXPECT_EQ(t, 0.0);
    source.SwitchOn();
    for (uint32_t ms : {0u, 1u, 250u, 1333u, 4000u}) {
      now_ += ms;
      const double v = source.SourceVoltage(&t);
      ASSERT_GT(t, -1);
      EXPECT_NEAR(v, c.expected(c.a, c.f, c.q, t), 1e-12) << ms;
      now_ -= ms;
    }
    now_ += 1000;
  }
}

// Square wave 1 at 1 Hz: −A for the whole first second, then −A for 0.51 s
// and +A for 0.49 s of every period. Square wave 2 the same with −0.0001 V
// for −A and −A for +A.
TEST_F(SignalSource, SquareWavesFirstPeriodsAndLevels) {
  struct Sample {
    uint32_t ms;
    double wave3, wave4;
  };
  const Sample samples[] = {{0, -2, -0.0001},    {300, -2, -0.0001},  {999, -2, -0.0001},
                            {1000, -2, -0.0001}, {1500, -2, -0.0001}, {1510, -2, -0.0001},
                            {1520, 2, -2},       {1990, 2, -2},       {2000, -2, -0.0001},
                            {2600, 2, -2},       {3300, -2, -0.0001}, {3700, 2, -2}};
  for (const Sample& s : samples) {
    SCOPED_TRACE(s.ms);
    EXPECT_EQ(Voltage_Oscillator::WaveValue(3, 2.0, 1.0, 0, s.ms * 0.001), s.wave3);
    EXPECT_EQ(Voltage_Oscillator::WaveValue(4, 2.0, 1.0, 0, s.ms * 0.001), s.wave4);
  }
  // Any other wave gives nothing; a frequency no period resolves still ends.
  EXPECT_EQ(Voltage_Oscillator::WaveValue(5, 2.0, 1.0, 0, 0.7), 0.0);
  const double v = Voltage_Oscillator::WaveValue(3, 2.0, 3e38, 0, 4000.0);
  EXPECT_TRUE(v == 2.0 || v == -2.0);
}

TEST_F(SignalSource, FrequencyBelowAThousandthBecomesOne) {
  Voltage_Oscillator source(&ids_);
  source.SetSignal(3, 0.0005, 1);
  EXPECT_EQ(source.GetFrequency(), 1.0);
  source.SetSignal(3, 50, 1);
  EXPECT_EQ(source.GetFrequency(), 50.0);
  source.SetSignal(3, -2, 1);
  EXPECT_EQ(source.GetFrequency(), 1.0);
  EXPECT_EQ(source.GetAmplitude(), 3.0);
  EXPECT_EQ(source.GetParameterQ(), 1.0);
}

// On, each solution sets the EMF for the clock's time and asks for the next
// one; the resistor sees E/(1 Ω + R). Off, it rests at E = 0.
TEST_F(SignalSource, SwitchedOnItKeepsTheCircuitSolving) {
  auto* source = Add(new Voltage_Oscillator(&ids_), "信号源1");
  auto* r = Resistor("电阻1", 9.0);
  Join(source, 1, r, 1);
  Join(r, 2, source, 2);
  ASSERT_TRUE(scene_.ComputeCircuit());
  EXPECT_FALSE(scene_.dirty);
  EXPECT_EQ(source->GetEmf(), 0.0);
  std::string state, second = "x";
  source->GetLabelTexts(state, second);
  EXPECT_EQ(state, "关");
  EXPECT_EQ(second, "");

  source->SetSignal(5, 2, 0);
  source->SwitchOn();
  source->GetLabelTexts(state, second);
  EXPECT_EQ(state, "开");
  double emf_before = 0;
  for (int n = 0; n < 4; ++n) {
    ASSERT_TRUE(scene_.ComputeCircuit());
    EXPECT_TRUE(scene_.dirty);
    // The EMF read back now is stamped into the next solution.
    EXPECT_NEAR(r->CurrentValue(), emf_before / 10.0, 1e-12);
    const double t = (now_ - source->Clock().start_time) * 0.001;
    EXPECT_NEAR(source->GetEmf(), 5 * std::sin(2 * std::numbers::pi * 2 * t), 1e-12);
    emf_before = source->GetEmf();
    now_ += 60;
  }
  source->SwitchOff();
  source->SetEmf(0);
  ASSERT_TRUE(scene_.ComputeCircuit());
  EXPECT_FALSE(scene_.dirty);
  EXPECT_EQ(source->GetEmf(), 0.0);
}

TEST_F(SignalSource, SettingTheSignalOfARunningSourceRestartsItsClock) {
  Voltage_Oscillator source(&ids_);
  source.SwitchOn();
  double t = 0;
  source.SourceVoltage(&t);
  now_ += 700;
  source.SourceVoltage(&t);
  EXPECT_DOUBLE_EQ(t, 0.7);
  source.SetSignal(1, 1, 0);
  source.SourceVoltage(&t);
  EXPECT_EQ(t, 0.0);
  source.SwitchOff();
  now_ += 700;
  source.SourceVoltage(&t);
  EXPECT_EQ(t, 0.0);
}

TEST_F(SignalSource, ACopyHasTheSameSignalAndIsOff) {
  Voltage_Oscillator source(&ids_);
  source.SetName("信号源3");
  source.SetTypeCode(39);
  source.SetWaveType(3);
  source.SetSignal(4, 7, 0.3);
  source.SetResistance(2.5);
  source.SwitchOn();
  std::unique_ptr<Circuit_Impl> copy(source.Clone());
  auto* c = dynamic_cast<Voltage_Oscillator*>(copy.get());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetWaveType(), 3);
  EXPECT_EQ(c->GetAmplitude(), 4);
  EXPECT_EQ(c->GetFrequency(), 7);
  EXPECT_EQ(c->GetParameterQ(), 0.3);
  EXPECT_EQ(c->GetResistance(), 2.5);
  EXPECT_EQ(c->GetName(), "信号源3");
  EXPECT_EQ(c->TypeCode(), 39);
  EXPECT_FALSE(c->IsOn());
  EXPECT_TRUE(c->Clock().stopped);
  EXPECT_EQ(c->GetMaxCurrent(), 1e10);
}

}  // namespace
}  // namespace circuit::testing

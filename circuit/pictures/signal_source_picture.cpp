// The signal source's face: the oscilloscope window with the newest piece of
// the trace, the three values and the lamp of the power switch, and the
// buttons that step A, F and Q.
#include <cmath>

#include "circuit/engine/message_media.h"
#include "circuit/engine/signal_source.h"
#include "circuit/pictures/component_pictures.h"
#include "circuit/pictures/device_drawing.h"
#include "platform/text/number.h"

namespace circuit {

namespace {

// Right and bottom edges lie outside.
bool Inside(const gfx::Rect& r, int x, int y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// Shortest decimal form, "0" for less than 0.00001, at most 5 characters.
std::string ValueText(double v) {
  std::string s = std::fabs(v) < 0.00001 ? "0" : text::FloatToStr(v);
  // Cut, not rounded: 12.345 shows as "12.34".
  if (s.size() > 5) s.resize(5);
  return s;
}

}  // namespace

// The buttons change only the local a, f and q. SetSignal is called once at the end for whatever
// was clicked, so a click that hits no button passes the old values back, and it too restarts the
// trace.
void G_Vosc::ClickAt(MouseButton, int x, int y) {
  auto* source = dynamic_cast<Voltage_Oscillator*>(GetModel());
  if (source == nullptr) return;
  const auto [lx, ly] = OnPicture(x, y);
  double a = source->GetAmplitude(), f = source->GetFrequency(), q = source->GetParameterQ();
  if (Inside(amplitude_up, lx, ly)) {
    a += 0.2;
  } else if (Inside(amplitude_down, lx, ly)) {
    a -= 0.2;
  } else if (Inside(frequency_up, lx, ly)) {
    f += f >= 1 ? 1.0 : 0.1;
  } else if (Inside(frequency_down, lx, ly)) {
    // The test is > here but >= on the way up, so 1 steps down to 0.9 rather than to 0, and 0.9
    // steps back up to 1.
    f -= f > 1 ? 1.0 : 0.1;
  } else if (Inside(q_up, lx, ly)) {
    q += 0.1;
  } else if (Inside(q_down, lx, ly)) {
    q -= 0.1;
  } else if (Inside(power_switch, lx, ly)) {
    if (source->IsOn()) {
      source->SwitchOff();
      // The EMF is cleared along with the switch, so the model does not keep the last sample's
      // voltage.
      source->SetEmf(0);
    } else {
      source->SwitchOn();
    }
    NotifyRecompute(source);
  }
  source->SetSignal(a, f, q);
  // Zero means "no sample yet"; Draw then takes its first sample as its own predecessor.
  previous_time = 0;
  trace_x = display.left;
  sweeps = 0;
}

void G_Vosc::Draw(gfx::Canvas& canvas) {
  ShowCurrentImage(*this);
  auto* source = dynamic_cast<Voltage_Oscillator*>(GetModel());
  if (IsSymbolView() || source == nullptr) {
    Graphics_Entity::Draw(canvas);
    return;
  }
  gfx::Canvas& c = WorkImage().Canvas();
  const gfx::Pen pen = c.pen;
  const gfx::Brush brush = c.brush;
  c.pen = {gfx::clBlack, 1, gfx::PenStyle::Solid, gfx::PenMode::Copy};
  c.brush = {source->IsOn() ? gfx::clLime : gfx::clRed, gfx::BrushStyle::Solid};
  c.Ellipse(power_switch);

  sample_value = source->SourceVoltage(&sample_time);
  if (previous_time == 0) previous_time = sample_time;
  const double height = display.bottom - display.top;
  // The window's height spans twice the amplitude: at amplitude 2 and a height of 40, one pixel is
  // 0.1.
  const double volts_per_pixel = 2 * source->GetAmplitude() / height;
  const int mid = text::TruncToInt(height * 0.5 + display.top);
  // One unit of time is 10 pixels. The origin trace_x is worked out anew once the newest point
  // comes within 10 pixels of the right edge.
  if (sample_time / 0.1 + trace_x + 10 > display.right) {
    ++sweeps;
    if (sweeps == 1) {
      trace_x = trace_x - (display.right - display.left) + 10;
    } else {
      trace_x = display.right - (display.right - display.left - 10) * sweeps;
    }
  }
  // Both ends of the segment use the trace_x of this call, so after a shift the older end moves
  // with the newer one.
  const auto sx = [this](double u) { return text::TruncToInt(u / 0.1 + trace_x); };
  // With no amplitude there is no scale: the trace runs along the middle.
  const auto sy = [&](double w) {
    const double y = w / volts_per_pixel;
    return std::isfinite(y) ? text::TruncToInt(y + mid) : mid;
  };
  c.pen = {gfx::clLime, 5, gfx::PenStyle::Solid, gfx::PenMode::Copy};
  // The negated "less than" also counts NaN, from 0/0 at zero amplitude, as a step.
  const bool step =
      source->GetWaveType() >= 3 && !(std::fabs((sample_value - previous_value) / volts_per_pixel) < 0.001);
  c.MoveTo(sx(sample_time), sy(sample_value));
  if (step) {
    // A jump is drawn upright at the new sample's time; a slanted line from the previous sample
    // would blur the edge.
    c.LineTo(sx(sample_time), sy(previous_value));
  } else {
    c.LineTo(sx(previous_time), sy(previous_value));
  }
  c.pen.width = 1;
  previous_value = sample_value;
  previous_time = sample_time;

  c.brush.style = gfx::BrushStyle::Clear;
  c.font.color = gfx::clNavy;
  c.font.SetSize(10);
  c.TextOut(119, 12, "A:" + ValueText(source->GetAmplitude()));
  c.TextOut(119, 28, "F:" + ValueText(source->GetFrequency()));
  c.TextOut(119, 44, "Q:" + ValueText(source->GetParameterQ()));
  // The work image's canvas gets back the pen and brush it had before the face was drawn.
  c.pen = pen;
  c.brush = brush;
  Graphics_Entity::Draw(canvas);
}

}  // namespace circuit

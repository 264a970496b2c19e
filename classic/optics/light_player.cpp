#include "classic/optics/light_player.h"

#include "classic/optics/scene_drawing.h"
#include "platform/sys/interaction.h"

namespace light {

LightPlayer::LightPlayer(int width, int height)
    : tables_(std::make_unique<ObjectTables>()),
      picture_(width, height),
      painter_(picture_.Canvas()),
      tracer_(std::make_unique<Tracer>(*tables_, painter_)) {}

LightPlayer::~LightPlayer() = default;

void LightPlayer::SetPictureSize(int width, int height) { picture_.SetSize(width, height); }

LoadReport LightPlayer::FormShow(const ExperimentBytes& text) {
  ObjectTables& t = *tables_;
  gfx::Canvas& c = picture_.Canvas();
  c.brush.style = gfx::BrushStyle::Solid;
  c.brush.color = gfx::clBlack;
  c.Rectangle(-1, -1, picture_.Width(), picture_.Height());
  ReDraw();
  t.Scale = 1;
  t.SlowRunDelay = 100;
  LoadReport report;
  switch (text.status) {
    case ExperimentBytes::Status::Unreadable:
      report = RefuseText(t, kMsgTextUnreadable);
      break;
    case ExperimentBytes::Status::TooLong:
      report = RefuseText(t, kMsgTextTooLong);
      break;
    case ExperimentBytes::Status::Ok:
      memo_lines = SplitLines(text.text);
      report = LoadExperimentLines(t, memo_lines);
      break;
  }
  if (!report.complete)
    sys::Ui().MessageBox(report.message, kPlayerTitle, sys::Buttons::Ok, sys::Icon::Error);
  // A line that is no number leaves the picture as it was until the next
  // repaint; a broken limit still shows what was read before it.
  if (!report.conversion_error) ReDraw();
  return report;
}

void LightPlayer::ReDraw() { light::ReDraw(*tables_, painter_); }

RunEnd LightPlayer::SpeedButton8Click() {
  RunOptions options;
  options.dynamic_run_down = dynamic_run_down;
  if (slow_run_down && slow_run_wait) options.after_hit = slow_run_wait;
  return tracer_->Run(options);
}

void LightPlayer::Image1MouseMove([[maybe_unused]] int x, [[maybe_unused]] int y) {
  if (!dynamic_run_down) return;
  ReDraw();
  SpeedButton8Click();
}

}  // namespace light

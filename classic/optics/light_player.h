#pragma once
// TorvaneLightPlayer's main window without the window: the scene tables, the
// picture of Image1, the tracer and the run switches, and the handlers the
// window forwards to. The window binds widgets to this; light-tool and the
// tests drive it directly.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "classic/optics/experiment_text.h"
#include "classic/optics/painter.h"
#include "classic/optics/player_file.h"
#include "classic/optics/tables.h"
#include "classic/optics/tracer.h"
#include "platform/gfx/bitmap.h"

namespace light {

// The caption of the player's messages (the application title).
inline constexpr char kPlayerTitle[] = "课件";

class LightPlayer {
 public:
  // The picture of Image1 in its design size.
  explicit LightPlayer(int width = 800, int height = 600);
  ~LightPlayer();
  LightPlayer(const LightPlayer&) = delete;
  LightPlayer& operator=(const LightPlayer&) = delete;

  ObjectTables& Tables() { return *tables_; }
  const ObjectTables& Tables() const { return *tables_; }
  gfx::Bitmap& Picture() { return picture_; }
  LightPainter& Painter() { return painter_; }
  Tracer& RayTracer() { return *tracer_; }
  // Gives Image1's picture another size (the screen's); the next repaint fills it.
  void SetPictureSize(int width, int height);

  // The experiment's lines as read (Memo1), code page 936.
  std::vector<std::string> memo_lines;

  // The tool bar's switches: dynamic run (down at start) and slow run.
  bool dynamic_run_down = true;
  bool slow_run_down = false;
  // The wait after each hit of a slow run; false stops the run.
  std::function<bool()> slow_run_wait;

  // Loading when the window is first shown: the empty picture, then the
  // text into the tables, then the scene. A stop is reported through the
  // interaction object with the reason, and returned.
  LoadReport FormShow(const ExperimentBytes& text);
  // The full repaint of the picture.
  void ReDraw();
  // The run (run button, dynamic run, animation steps, live re-trace).
  RunEnd SpeedButton8Click();
  // A pointer move over the picture: with dynamic run down the scene is
  // repainted and traced again.
  void Image1MouseMove(int x, int y);

 private:
  std::unique_ptr<ObjectTables> tables_;
  gfx::Bitmap picture_;
  LightPainter painter_;
  std::unique_ptr<Tracer> tracer_;
};

}  // namespace light

#pragma once
// TorvaneLightPlayer's main window without the window: the scene tables, the
// picture of Image1, the tracer, the tool bar's switches, the animation
// timer's state and the status texts, and every handler the window forwards
// to. The window binds widgets to this and shows what it holds after each
// event; light-tool, the benchmark and the tests drive it directly.
#include <array>
#include <cstdint>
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
// The maker's education web site, opened by the web button.
inline constexpr char kMakerSite[] = "http://www.torvane.cn";
// What a player says when nothing is bound to it, before it ends.
inline constexpr char kMsgNothingBound[] = "这个播放程序没有绑定实验，无法播放，程序将关闭。";
// Timer1's interval in milliseconds.
inline constexpr int kAnimationInterval = 100;

// Image1's size on a screen: the design size 800 x 600, or the screen's
// width and height where they are larger.
struct PictureSize {
  int width = 800, height = 600;
};
PictureSize PictureSizeForScreen(int screen_width, int screen_height);

class LightPlayer {
 public:
  // The picture of Image1 in its design size.
  explicit LightPlayer(int width = 800, int height = 600);
  ~LightPlayer();
  LightPlayer(const LightPlayer&) = delete;
  LightPlayer& operator=(const LightPlayer&) = delete;

  ObjectTables& Tables() { return tables_; }
  const ObjectTables& Tables() const { return tables_; }
  gfx::Bitmap& Picture() { return picture_; }
  LightPainter& Painter() { return painter_; }
  Tracer& RayTracer() { return tracer_; }
  // Gives Image1's picture another size (the screen's); the next repaint fills it.
  void SetPictureSize(int width, int height);

  // The experiment's lines as read (Memo1), code page 936.
  std::vector<std::string> memo_lines;

  // The tool bar's toggles as the window shows them: dynamic run
  // (SpeedButton30, down at start), slow run (SpeedButton16) and pause
  // (SpeedButton29). A click hands the button's new state in first.
  bool dynamic_run_down = true;
  bool slow_run_down = false;
  bool pause_down = false;
  // Timer1. It runs only while a command's animations may step: off until
  // a command starts one, and off again at the first tick that finds none
  // to step, so an idle player wakes nothing up. Every switching on is
  // counted, so the window can start the interval afresh.
  bool timer1_enabled = false;
  int timer1_starts = 0;
  // StatusBar1's panels 0 to 2: the pointer in model units and an angle.
  std::array<std::string, 3> status;

  // What the wait after each hit of a slow run needs of the window's
  // message loop. Without them the wait neither waits nor repaints.
  struct MessageLoop {
    // Handles every pending event; false once the application is ending.
    std::function<bool()> process_messages;
    // Blocks in a nested loop (events go on being handled) until wake is
    // called; false once the application is ending.
    std::function<bool()> wait_for_wake;
    std::function<void()> wake;
    // Shows the picture at once.
    std::function<void()> repaint;
  };
  MessageLoop message_loop;

  // A run is going on (only a slow run's wait lets events in meanwhile).
  bool Running() const { return running_; }
  // Counts the handlings that drew on the picture: the window shows the
  // picture again only when this has changed.
  uint64_t PictureVersion() const { return picture_version_; }

  // Loading when the window is first shown: the empty picture, then the
  // text into the tables, then the scene, traced at once in dynamic run so
  // the rays are there before the pointer first moves. A stop is reported
  // through the interaction object with the reason, and returned.
  LoadReport FormShow(const ExperimentBytes& text);
  // The same for the text appended to the player's own file; false when
  // nothing is appended or the text was refused: the player says why, and
  // the window ends rather than showing an empty or part-read picture.
  bool ShowOwnExperiment(const ExperimentBytes& appended);
  // The window is closing: a slow run waiting after a hit ends.
  void FormClose();
  // The full repaint of the picture.
  void ReDraw();
  // The repaint and, in dynamic run, one run with the rays and the images
  // it finds drawn over it (after loading and after a drop).
  void ReDrawTraced();

  // The run (run button, dynamic run, animation steps, live re-trace). It
  // releases the pause button. Asked for while a slow run waits after a
  // hit, it is refused: runs never nest.
  RunEnd SpeedButton8Click();
  // Stop: the run state -1 and the pause button released.
  void SpeedButton20Click();
  // Pause, after pause_down took the button's new state.
  void SpeedButton29Click();
  // Slow run, after slow_run_down took the new state: down releases
  // dynamic run.
  void SpeedButton16Click();
  // Dynamic run, after dynamic_run_down took the new state: down releases
  // slow run and runs; up forgets the image points and repaints.
  void SpeedButton30Click();
  // The maker's web site, through the desktop.
  void SpeedButton9Click();

  // The mouse over Image1 (pixels of the picture). A left press stops the
  // animations and then grabs a handle, picks an object or, in dynamic
  // run, presses a command button; a move shows the pointer and the drag
  // outline and, in dynamic run, writes the drag and traces again; the
  // release of any button drops what is dragged.
  void Image1MouseDown(bool left_button, int x, int y);
  void Image1MouseMove(int x, int y);
  void Image1MouseUp(int x, int y);

  // One tick of Timer1: every animation steps, the scene is redrawn and
  // traced after each, and the trails grow.
  void Timer1Timer();

 private:
  // The wait after each hit of a slow run; false ends the run.
  bool SlowRunWait();
  void Wake();
  void SetTimer1(bool on);

  // The scene and the run's tables live in the player itself: one block,
  // made and freed with it.
  ObjectTables tables_;
  gfx::Bitmap picture_;
  LightPainter painter_;
  Tracer tracer_;
  bool running_ = false;
  bool closing_ = false;
  uint64_t picture_version_ = 0;
};

}  // namespace light

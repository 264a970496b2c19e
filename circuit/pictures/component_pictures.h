#pragma once
// The picture classes of the components whose construction is plain: the
// primary cell, the two switches, bulb, bell, signal lamp, fuse, relay,
// light-emitting diode and the signal source. Each keeps its class when it
// is copied. Each shows the state of its model: it picks the frame that
// fits before the common drawing, and the switches, the cell and the
// signal source answer clicks on their controls.
#include <string>

#include "circuit/pictures/graphics_entity.h"
#include "platform/gfx/geometry.h"

namespace circuit {

// Type 5. Neither zooms nor turns. A click in its rectangle swaps a fresh
// cell (1.5 V, 0.1 ohm, second frame) and a used one (1.2 V, 0.2 ohm).
class G_OriBattery : public Graphics_Entity {
 public:
  G_OriBattery() = default;
  void Draw(gfx::Canvas& canvas) override;
  void ClickAt(MouseButton button, int x, int y) override;
  void Zoom(float) override {}
  void Rotate90() override {}
  // Keeps its class and its fresh or used state.
  Graphics_Impl* Clone() const override;

  gfx::Rect click_rect{23, 20, 81, 60};  // relative to the position
  bool fresh = false;                    // the cell shows its fresh state
};

// Type 15. Frames: open, closed. A click on it toggles the contact.
class Single_Switch : public Graphics_Entity {
 public:
  void ClickAt(MouseButton button, int x, int y) override;
  // Opens a closed contact (previous frame) or closes an open one (next
  // frame); the step is not used.
  void NextFrame(int step) override;
  Graphics_Impl* Clone() const override;
};

// Type 16. Frames: open, right closed (terminal 3), left closed (terminal
// 1). A click nearer the last terminal throws it one position towards it,
// otherwise towards the first.
class Double_Switch : public Graphics_Entity {
 public:
  void ClickAt(MouseButton button, int x, int y) override;
  // A step below 1 towards the left, from 1 towards the right; nothing at
  // the end it is thrown towards.
  void NextFrame(int step) override;
  Graphics_Impl* Clone() const override;
};

// Pictures that play one of the unpacked sounds.
class SoundingPicture : public Graphics_Entity {
 public:
  const std::string& SoundPath() const { return sound_path_; }
  void SetSoundPathTo(const std::string& path) { sound_path_ = path; }

 protected:
  std::string sound_path_;
};

// Type 24. Clicks do nothing. Picture frames 0 (dark) to 9 by brightness,
// 10 burnt; burning out plays the fuse sound once.
class G_Light : public SoundingPicture {
 public:
  void Draw(gfx::Canvas& canvas) override;
  void ClickAt(MouseButton, int, int) override {}
  Graphics_Impl* Clone() const override;
  // The fuse sound of the player's sound folder.
  void SetSoundPath();

 private:
  bool burn_sounded_ = false;  // this burn-out has been heard
};

// Type 25. Clicks do nothing; a bell that goes away silences the board.
// While its current reaches the start current it shows its ringing frame
// and rings, looping.
class G_Bell : public SoundingPicture {
 public:
  ~G_Bell() override;
  void Draw(gfx::Canvas& canvas) override;
  void ClickAt(MouseButton, int, int) override {}
  Graphics_Impl* Clone() const override;
  void SetSoundPath();
  // The model's current reaches its start current (what the last drawing
  // showed).
  bool Ringing() const { return ringing_; }

 private:
  bool ringing_ = false;
};

// Type 26. Clicks do nothing. From 1 µA it shows the frame of its colour.
class Signal_Light : public Graphics_Entity {
 public:
  void Draw(gfx::Canvas& canvas) override;
  void ClickAt(MouseButton, int, int) override {}
  Graphics_Impl* Clone() const override;
  int GetColor() const { return color_; }
  void SetColor(int color) { color_ = color; }

  double light_current = 1e-6;  // set from the record; not drawn
  double resistance = 1.0;

 private:
  int color_ = 0;  // 0 red ... 6 violet
};

// Type 30. Frames: whole, blown; blowing plays its sound once.
class G_Fuse : public SoundingPicture {
 public:
  void Draw(gfx::Canvas& canvas) override;
  Graphics_Impl* Clone() const override;
  void SetSoundPath();
  float sound_threshold = 0.001f;  // amperes

 private:
  bool blow_sounded_ = false;  // this blow has been heard
};

// Type 31. Clicks do nothing. Frames: at rest, pulled in.
class G_Relay : public Graphics_Entity {
 public:
  void Draw(gfx::Canvas& canvas) override;
  void ClickAt(MouseButton, int, int) override {}
  Graphics_Impl* Clone() const override;
};

// Type 33. Clicks do nothing. Frames: dark, lit from 0.3 mA.
class Lighting_Diode : public Graphics_Entity {
 public:
  void Draw(gfx::Canvas& canvas) override;
  void ClickAt(MouseButton, int, int) override {}
  // The copy starts with its name label hidden.
  Graphics_Impl* Clone() const override;
};

// Type 39. Neither zooms nor turns. A small oscilloscope shows the newest
// piece of the trace; six buttons step A, F and Q, a switch with a lamp
// turns the source on and off.
class G_Vosc : public Graphics_Entity {
 public:
  G_Vosc();
  void Draw(gfx::Canvas& canvas) override;
  // Board coordinates of a double click on the picture.
  void ClickAt(MouseButton button, int x, int y) override;
  void Zoom(float) override {}
  void Rotate90() override {}
  Graphics_Impl* Clone() const override;

  // The trace: the newest sample, the one before (time 0: none yet), how
  // often it has swept across the window.
  double sample_value = 0;
  double sample_time = 0;
  double previous_value = 0;
  double previous_time = 0;
  int sweeps = 0;

  // Regions relative to the position, right and bottom edges outside.
  gfx::Rect display{9, 7, 113, 49};
  gfx::Rect amplitude_up{31, 77, 38, 86};
  gfx::Rect amplitude_down{5, 77, 13, 86};
  gfx::Rect frequency_up{76, 77, 83, 86};
  gfx::Rect frequency_down{50, 77, 57, 86};
  gfx::Rect q_up{119, 77, 126, 86};
  gfx::Rect q_down{93, 77, 100, 86};
  gfx::Rect power_switch{155, 75, 180, 85};
  int trace_x = 9;  // where the trace starts: the display's left edge
};

}  // namespace circuit

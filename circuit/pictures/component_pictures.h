#pragma once
// The picture classes of the components whose construction is plain: the
// primary cell, the two switches, bulb, bell, signal lamp, fuse, relay,
// light-emitting diode and the signal source. Each keeps its class when it
// is copied. What they draw and how they answer clicks is the devices'
// business; here they hold their fields and the operations that do nothing.
#include <string>

#include "circuit/pictures/graphics_entity.h"
#include "platform/gfx/geometry.h"

namespace circuit {

// Type 5. Neither zooms nor turns.
class G_OriBattery : public Graphics_Entity {
 public:
  G_OriBattery() = default;
  void Zoom(float) override {}
  void Rotate90() override {}

  gfx::Rect click_rect{23, 20, 81, 60};  // relative to the position
  bool fresh = false;                    // the cell shows its fresh state
};

// Type 15.
class Single_Switch : public Graphics_Entity {
 public:
  Graphics_Impl* Clone() const override;
};

// Type 16.
class Double_Switch : public Graphics_Entity {
 public:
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

// Type 24. Clicks do nothing.
class G_Light : public SoundingPicture {
 public:
  void ClickAt(MouseButton, int, int) override {}
  Graphics_Impl* Clone() const override;
};

// Type 25. Clicks do nothing; a bell that goes away silences the board.
class G_Bell : public SoundingPicture {
 public:
  ~G_Bell() override;
  void ClickAt(MouseButton, int, int) override {}
  Graphics_Impl* Clone() const override;
};

// Type 26. Clicks do nothing.
class Signal_Light : public Graphics_Entity {
 public:
  void ClickAt(MouseButton, int, int) override {}
  Graphics_Impl* Clone() const override;
  int GetColor() const { return color_; }
  void SetColor(int color) { color_ = color; }

  double light_current = 1e-6;  // set from the record; not drawn
  double resistance = 1.0;

 private:
  int color_ = 0;  // 0 red ... 6 violet
};

// Type 30.
class G_Fuse : public SoundingPicture {
 public:
  Graphics_Impl* Clone() const override;
  float sound_threshold = 0.001f;  // amperes
};

// Type 31. Clicks do nothing.
class G_Relay : public Graphics_Entity {
 public:
  void ClickAt(MouseButton, int, int) override {}
  Graphics_Impl* Clone() const override;
};

// Type 33. Clicks do nothing.
class Lighting_Diode : public Graphics_Entity {
 public:
  void ClickAt(MouseButton, int, int) override {}
  // The copy starts with its name label hidden.
  Graphics_Impl* Clone() const override;
};

// Type 39. Neither zooms nor turns.
class G_Vosc : public Graphics_Entity {
 public:
  G_Vosc();
  void Zoom(float) override {}
  void Rotate90() override {}
  Graphics_Impl* Clone() const override;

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

// Frames of the knife switches, the relay and the fuse, one frame per state.
#include "circuit/frames/builtin_frames.h"
#include "circuit/frames/frame_art.h"

namespace circuit::art {

namespace {

constexpr gfx::Color kHandle = gfx::Rgb(200, 30, 30);
constexpr gfx::Color kBlade = gfx::Rgb(170, 170, 180);

// A knife blade from its hinge to its end, with the red handle at the end.
void Blade(Art& a, int x1, int y1, int x2, int y2) {
  // The dark core line must follow the wide blade line or it would vanish under it, and the
  // circles come last to cover the line ends. The order of the points matters too: the handle
  // always goes to the second one.
  a.Line(x1, y1, x2, y2, kBlade, 3);
  a.Line(x1, y1, x2, y2, kDarkMetal, 1);
  a.Circle(x2, y2, 3, kHandle);
  a.Circle(x1, y1, 2, kDarkMetal);
}

// Base and clips are the same in both states and the hinge stays at (10, 27), so only the blade
// moves between frames. Closed, its end at x 46 falls within the right clip, 42 to 51.
gfx::Bitmap SingleSwitchPicture(bool closed) {
  Art a(53, 40);
  a.Box(2, 24, 51, 38, kWood, kDarkWood);
  a.Box(5, 22, 13, 33, kBrass);
  a.Box(42, 22, 51, 33, kBrass);
  if (closed) {
    Blade(a, 10, 27, 46, 27);
  } else {
    Blade(a, 10, 27, 34, 5);
  }
  return a.Picture();
}

gfx::Bitmap SingleSwitchSymbolPicture(bool closed) {
  Art a(67, 30);
  a.Line(1, 21, 20, 21, kInk);
  a.Circle(20, 21, 2, gfx::Rgb(250, 250, 250));
  a.Line(48, 21, 66, 21, kInk);
  a.Circle(48, 21, 2, gfx::Rgb(250, 250, 250));
  if (closed) {
    // The closed blade stops at x 46, the rim of the contact circle centred at 48 with radius 2,
    // so the circle stays open.
    a.Line(20, 21, 46, 19, kInk, 2);
  } else {
    a.Line(20, 21, 44, 5, kInk, 2);
  }
  return a.Picture();
}

// Frames: 0 open, 1 closed to the right (terminal 3), 2 closed to the left
// (terminal 1); the common hinge sits over terminal 2.
gfx::Bitmap DoubleSwitchPicture(int state) {
  Art a(76, 39);
  a.Box(2, 22, 74, 36, kWood, kDarkWood);
  a.Box(5, 22, 13, 33, kBrass);
  a.Box(63, 22, 73, 33, kBrass);
  a.Box(35, 26, 44, 35, kBrass);
  a.Line(39, 34, 39, 38, kInk, 2);
  // The blade ends at x 67, inside the right clip, or at x 9, inside the left one. A state other
  // than 1 or 2 is drawn open.
  if (state == 1) {
    Blade(a, 39, 28, 67, 27);
  } else if (state == 2) {
    Blade(a, 39, 28, 9, 27);
  } else {
    Blade(a, 39, 28, 45, 4);
  }
  return a.Picture();
}

gfx::Bitmap DoubleSwitchSymbolPicture(int state) {
  Art a(106, 36);
  const gfx::Color hole = gfx::Rgb(250, 250, 250);
  a.Line(1, 23, 22, 23, kInk);
  a.Circle(22, 23, 2, hole);
  a.Line(84, 23, 103, 23, kInk);
  a.Circle(84, 23, 2, hole);
  a.Line(53, 27, 53, 33, kInk);
  a.Circle(53, 27, 2, hole);
  // Uses the state numbers of DoubleSwitchPicture. The closed ends, 82 and 24, both lie 29 pixels
  // from the hinge at 53, so the two closed frames mirror each other.
  if (state == 1) {
    a.Line(53, 27, 82, 22, kInk, 2);
  } else if (state == 2) {
    a.Line(53, 27, 24, 22, kInk, 2);
  } else {
    a.Line(53, 27, 62, 5, kInk, 2);
  }
  return a.Picture();
}

// The relay at rest (upper contact closed) or pulled in (lower contact
// closed): coil on the left, the armature lever and the contact springs on
// the right, wired to the five terminals.
gfx::Bitmap RelayPicture(bool pulled) {
  Art a(140, 72);
  a.Box(2, 0, 136, 72, kWood, kDarkWood);
  // The coil body goes down before its turns, which would otherwise be covered; they run from y 26
  // to 65 in steps of 3.
  a.Box(16, 24, 44, 66, kCopper);
  for (int y = 26; y < 66; y += 3) a.Line(16, y, 43, y, gfx::Rgb(150, 75, 25));
  a.Box(24, 18, 36, 24, kDarkMetal);
  a.Path({{1, 40}, {16, 40}}, kInk, 2);
  a.Path({{1, 63}, {16, 63}}, kInk, 2);
  // The fixed contacts and their wires to terminals 3 and 4.
  a.Box(96, 8, 104, 14, kBrass);
  // The lower contact begins at y 36 and the upper one ends at 14. The blade drawn below stops at
  // y 34 or 16, next to the one it closes, so contacts and blade ends have to be moved together.
  a.Box(96, 36, 104, 42, kBrass);
  a.Path({{104, 11}, {120, 11}, {120, 2}, {139, 2}}, kInk, 2);
  a.Path({{104, 39}, {124, 39}, {124, 45}, {139, 45}}, kInk, 2);
  // The moving contact on its hinge, wired to terminal 5.
  a.Circle(56, 22, 3, kDarkMetal);
  // The wire starts at the hinge point (56, 22), which both positions of the lever share, so
  // terminal 5 stays connected in either state.
  a.Path({{56, 22}, {56, 69}, {139, 69}}, kInk, 2);
  if (pulled) {
    a.Line(22, 16, 56, 22, kDarkMetal, 3);
    a.Line(56, 22, 98, 34, kBlade, 3);
  } else {
    a.Line(22, 10, 56, 22, kDarkMetal, 3);
    a.Line(56, 22, 98, 16, kBlade, 3);
  }
  return a.Picture();
}

gfx::Bitmap RelaySymbolPicture(bool pulled) {
  Art a(55, 64);
  a.Box(8, 2, 25, 33, gfx::clNone);
  a.Line(1, 7, 8, 7, kInk);
  a.Line(1, 27, 8, 27, kInk);
  a.Line(8, 33, 25, 2, kInk);
  a.Line(54, 40, 42, 40, kInk);
  a.Line(54, 51, 42, 51, kInk);
  a.Path({{54, 62}, {30, 62}, {30, 58}}, kInk);
  // Only the far end of the lever depends on the state: it meets the contact line at y 51 when
  // pulled in and the one at y 40 when at rest. Its foot at (30, 58) joins the wire drawn just
  // before.
  a.Line(30, 58, 42, pulled ? 51 : 41, kInk, 2);
  // Five dots at x 17, the middle of the coil box, run down from its lower edge to the contacts as
  // the usual dashed sign for a mechanical link.
  for (int y = 35; y < 54; y += 4) a.Dot(17, y, kInk);
  return a.Picture();
}

// Caps and glass are common to both states. The blown wire keeps its outer pieces, 12 to 28 and 39
// to 55, and the dark oval fills the break between them.
gfx::Bitmap FusePicture(bool blown) {
  Art a(68, 21);
  a.Box(0, 4, 12, 17, kMetal);
  a.Box(55, 4, 67, 17, kMetal);
  a.Box(12, 5, 55, 16, gfx::Rgb(226, 238, 246), kDarkMetal);
  if (blown) {
    a.Line(12, 10, 28, 10, kDarkMetal);
    a.Line(39, 10, 55, 10, kDarkMetal);
    a.Oval(28, 7, 40, 14, gfx::Rgb(70, 60, 50), gfx::clNone);
  } else {
    a.Line(12, 10, 55, 10, kDarkMetal);
  }
  return a.Picture();
}

gfx::Bitmap FuseSymbolPicture(bool blown) {
  Art a(81, 17);
  a.Line(0, 8, 20, 8, kInk);
  a.Box(20, 3, 61, 14, gfx::clNone);
  a.Line(61, 8, 80, 8, kInk);
  if (blown) {
    // The two pieces leave 35 to 46 empty in the middle of the box, while the intact fuse has one
    // line right through it.
    a.Line(20, 8, 35, 8, kInk);
    a.Line(46, 8, 61, 8, kInk);
  } else {
    a.Line(20, 8, 61, 8, kInk);
  }
  return a.Picture();
}

}  // namespace

// Adds one recipe per state, with lambdas fixing the state because a recipe is called without
// arguments. In this list a final 1 marks the symbol view of the same state. The relay and fuse
// names use full-width parentheses, and a name typed with ASCII ones would be a different string.
void AddSwitchFrames(std::vector<FrameRecipe>& out) {
  out.push_back({"单刀单掷开关打开", [] { return SingleSwitchPicture(false); }});
  out.push_back({"单刀单掷开关闭合", [] { return SingleSwitchPicture(true); }});
  out.push_back({"单刀单掷开关打开1", [] { return SingleSwitchSymbolPicture(false); }});
  out.push_back({"单刀单掷开关闭合1", [] { return SingleSwitchSymbolPicture(true); }});
  out.push_back({"单刀双掷开关打开", [] { return DoubleSwitchPicture(0); }});
  out.push_back({"单刀双掷开关右闭合", [] { return DoubleSwitchPicture(1); }});
  out.push_back({"单刀双掷开关左闭合", [] { return DoubleSwitchPicture(2); }});
  out.push_back({"单刀双掷开关打开1", [] { return DoubleSwitchSymbolPicture(0); }});
  out.push_back({"单刀双掷开关右闭合1", [] { return DoubleSwitchSymbolPicture(1); }});
  out.push_back({"单刀双掷开关左闭合1", [] { return DoubleSwitchSymbolPicture(2); }});
  // The name with the upper contact closed is the relay at rest, hence false; true gives the
  // pulled-in frame with the lower contact closed.
  out.push_back({"电磁继电器（上闭合）", [] { return RelayPicture(false); }});
  out.push_back({"电磁继电器（下闭合）", [] { return RelayPicture(true); }});
  out.push_back({"电磁继电器（上闭合）1", [] { return RelaySymbolPicture(false); }});
  out.push_back({"电磁继电器（下闭合）1", [] { return RelaySymbolPicture(true); }});
  // Number 1 in the parentheses is the intact fuse and number 2 the blown one.
  out.push_back({"保险丝（1）", [] { return FusePicture(false); }});
  out.push_back({"保险丝（2）", [] { return FusePicture(true); }});
  out.push_back({"保险丝（1）1", [] { return FuseSymbolPicture(false); }});
  out.push_back({"保险丝（2）1", [] { return FuseSymbolPicture(true); }});
}

}  // namespace circuit::art

#pragma once
// Command buttons and the animations they start. A text object whose text
// holds the command marker carries commands: "移动动画" moves an object along
// a line object, "转动动画" turns an arc object about its centre, "同时动画"
// presses other buttons by name. Each tick of the animation timer steps
// every running animation; the images of chosen luminous objects leave
// trails.
#include <string>
#include <string_view>

#include "classic/optics/tables.h"

namespace light {

// Opens a button's caption at the very start of a text, and closes it.
inline constexpr char kButtonOpen[] = "v*e*s*{";
inline constexpr char kButtonClose[] = "}*v*e*s";
// Starts a command; its argument list follows.
inline constexpr char kCommandMarker[] = "}*v*e*s*{动画(";

inline constexpr char kMoveCommand[] = "移动动画";
inline constexpr char kRotateCommand[] = "转动动画";
inline constexpr char kTogetherCommand[] = "同时动画";
inline constexpr char kModeOneWay[] = "单向";
inline constexpr char kModeBothWays[] = "双向";
inline constexpr char kModeOnce[] = "一次";

// "同时动画" presses other buttons, which may press others in turn; one
// click expands at most this many buttons, so a chain that fans out again
// and again still ends at once. A button is never expanded inside its own
// expansion.
inline constexpr int kMaxButtonExpansions = 256;

// The n-th argument (from 1) of the command text that follows the marker:
// after the (n - 1)-th comma of the whole text, up to the next ',' or ')',
// at most 99 bytes.
std::string GetCommandArgument(std::string_view command, int n);

struct CommandOutcome {
  bool started = false;  // an animation was added: the timer goes on, from tick 0
  bool failed = false;   // a number did not convert; the click ends here
  std::string message;   // the conversion message
};

// Runs the commands of text object `index`. Records added before a failing
// number stay. A command that would take a sixth animation is dropped.
CommandOutcome RunButtonCommand(ObjectTables& t, int index);

// After a button started its animations: one trail for each image point
// (in order, at most 5) whose luminous object asks for trails.
void StartTrails(ObjectTables& t);

// Luminous object `index` was moved by (dx, dy) by hand: every line object
// that serves as a move path of its point, and of nothing else, goes with it,
// so a later move starts from where the object was left rather than putting
// it back on the old track.
void CarryMovePaths(ObjectTables& t, int index, double dx, double dy);

// Whether every animation in use has finished.
bool AllAnimationsFinished(const ObjectTables& t);
// One step of animation `i` (the tick's AnimationTick decides whether a
// move first places its point on the path). The caller redraws and traces.
void StepAnimation(ObjectTables& t, int i);
// Each active trail takes the position of its image point, while that
// point still belongs to the trail's luminous object and the trail has
// room.
void ExtendTrails(ObjectTables& t);

}  // namespace light

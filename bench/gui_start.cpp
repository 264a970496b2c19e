// A program that does nothing but start linked as the tools are, to Qt Gui
// through our picture library: the floor under a tool's short run.
// bench/circuit_tool_vs_ngspice.sh and bench/volt_tool_vs_ngspice.sh time it
// against ngspice beside the solves, so a ratio read on one machine says
// how much of it is the machine's process start and how much our work.
#include "platform/gfx/bitmap.h"

int main() {
  // One pixel, so the picture library (and Qt Gui under it) is loaded and
  // touched as a tool's first picture touches it.
  const gfx::Bitmap pixel(1, 1);
  return pixel.Width() == 1 ? 0 : 1;
}

#pragma once
// The circuit player's scene as its window sets it up, for the circuit
// benchmarks: the solver, the frame lists and the given frame cache, the
// clock with its time variable, and the mediator bound to the scene.
#include "circuit/catalogue/catalogue.h"
#include "circuit/engine/clock.h"
#include "circuit/engine/matrix.h"
#include "circuit/engine/message_media.h"
#include "circuit/engine/variable.h"
#include "circuit/frames/frame_cache.h"
#include "circuit/scene/manager.h"
#include "platform/text/string_list.h"

namespace circuit::bench {

struct Scene {
  explicit Scene(FrameCache& frames) {
    manager.columnCounter = &columns;
    manager.SetMatrix(&matrix);
    manager.bmpInfo = &bmp;
    manager.dataInfo = &data;
    manager.frames = &frames;
    manager.clock = &clock;
    manager.AddVariable(new Variable(&clock));
    MessageMedia::Instance()->SetManager(&manager);
  }
  ~Scene() { MessageMedia::Instance()->SetManager(nullptr); }

  int ids = 1, columns = 1;
  Matrix matrix;
  text::StringList bmp = BmpInfoLines(), data = DataInfoLines();
  TClock clock;
  TManager manager;
};

}  // namespace circuit::bench

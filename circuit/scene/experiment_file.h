#pragma once
// An experiment text read into the scene and the scene written as one: the
// black box, every component with its element and picture, every wire, the
// user variables (each formula bound against the variables that exist when
// it is read), the text annotations and the curves.
//
// A text that is refused, or whose components cannot all be built (a frame
// picture missing), leaves the scene as it was: nothing half-built stays.
#include <string>
#include <string_view>
#include <vector>

#include "circuit/documents/experiment_text.h"
#include "circuit/scene/manager.h"

namespace circuit {

struct LoadOutcome {
  bool ok = false;
  std::vector<std::string> messages;  // the boxes the reading shows, in order
  ReadOutcome reading;                // what the text's reader said of it
};

// Reads the bytes of a current or classic experiment text into the scene
// (which holds only its time variable). Elements take their ids from
// *id_count and their solver columns from *column_count. The scene is left
// unsolved. Afterwards the paste counter goes on past every name read.
LoadOutcome ReadExperimentFile(TManager& manager, std::string_view bytes, int* id_count, int* column_count);
// The same from records already read (their reading messages are the caller's).
LoadOutcome LoadExperiment(TManager& manager, const ExperimentText& text, int* id_count, int* column_count);

// The scene as records: components in picture order, then the wires, the
// user variables, the texts and the curves.
ExperimentText SceneText(const TManager& manager);
// The scene as a text file holds it (code page 936, CR LF).
std::string WriteExperimentFile(const TManager& manager);

// Everything the reading built goes: pictures, elements, user variables,
// texts, curves; the black box opens. The time variable stays.
void ClearScene(TManager& manager);

}  // namespace circuit

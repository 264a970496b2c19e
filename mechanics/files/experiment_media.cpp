#include "mechanics/files/experiment_media.h"

#include <cctype>

namespace mech {

void ExperimentMedia::MovingObjectMoved(int from, int to) { objects[to] = std::move(objects[from]); }
void ExperimentMedia::MovingObjectCleared(int slot) { objects[slot] = ObjectPicture{}; }
void ExperimentMedia::FunGraphMoved(int from, int to) { fun_graph_sizes[to] = fun_graph_sizes[from]; }

bool IsGifName(const std::string& name) {
  if (name.size() < 3) return false;
  const auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
  const size_t n = name.size();
  return lower(name[n - 3]) == 'g' && lower(name[n - 2]) == 'i' && lower(name[n - 1]) == 'f';
}

}  // namespace mech

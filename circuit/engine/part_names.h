#pragma once
// The wire records of a text name the parts they join, and a part is the
// first one of its name that a scan of the scene finds: model after model,
// terminal after terminal. A text of 500 records scanned that way for every
// wire end costs the square of its size; this index finds the same part at
// once. It follows a list (the scene's models, or the board's pictures) that
// only grows while it is in use, and takes in what was appended since the
// last look-up; should the list shrink, it starts again.
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "circuit/engine/circuit_impl.h"
#include "circuit/engine/twain_joint.h"

namespace circuit {

// `model_of(item)` gives the model an item of the list stands for, or null
// for an item that has none.
template <class Item, class ModelOf>
class PartNameIndex {
 public:
  PartNameIndex(const std::vector<Item>& items, ModelOf model_of) : items_(items), model_of_(model_of) {}

  // The first item whose model has a terminal part of that name, with the
  // part; {null, null} when there is none.
  std::pair<Item, Twain_Joint*> Find(const std::string& name) {
    if (items_.size() < taken_) {
      first_.clear();
      taken_ = 0;
    }
    for (; taken_ < items_.size(); ++taken_) {
      const Item item = items_[taken_];
      const Circuit_Impl* model = model_of_(item);
      if (model == nullptr) continue;
      for (int k = 1; k <= model->TerminalCount(); ++k) {
        if (Twain_Joint* part = model->TerminalPart(k)) first_.try_emplace(part->GetName(), item, part);
      }
    }
    const auto at = first_.find(name);
    return at != first_.end() ? at->second : std::pair<Item, Twain_Joint*>{};
  }

 private:
  const std::vector<Item>& items_;
  ModelOf model_of_;
  size_t taken_ = 0;
  std::unordered_map<std::string, std::pair<Item, Twain_Joint*>> first_;
};

}  // namespace circuit

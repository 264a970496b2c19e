/*
 * Owns the vessels, variables, curves, texts and rods of a scene and carries out the operations
 * that span them. Run saves the starting state, Step advances the vessels and then samples the
 * curves, and Stop puts the saved state back. SelectAt and GrabPartition leave the selection that
 * DragTo and DeleteSelected act on, and CopyAt picks the source that PasteCopy clones. Ownership
 * lies in the unique_ptr lists, while selections, copy sources and rod links are plain pointers
 * into them, so an object's pointers must be cleared when it is removed.
 */
#include "thermal/manager/manager.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "platform/sys/interaction.h"
#include "platform/text/number.h"
#include "thermal/partitions/pole.h"

namespace thermal {

namespace {

// The formulas are evaluated once when the vessels are done, not at every
// change of a gas on the way; in creation order, so that the variables a
// formula names (all made before it) are current by then.
class HeldFormulas {
 public:
  // Every variable is held before the caller changes its first gas.
  explicit HeldFormulas(const std::vector<std::unique_ptr<Variable>>& variables) : variables_(variables) {
    for (const auto& v : variables_) v->Hold();
  }
  // Release runs in list order, which is creation order because AddVariable appends. Being a
  // destructor, it also runs when the scope is left early.
  ~HeldFormulas() {
    for (const auto& v : variables_) v->Release();
  }
  HeldFormulas(const HeldFormulas&) = delete;
  HeldFormulas& operator=(const HeldFormulas&) = delete;

 private:
  // A reference, not a copy: the list must outlive this object and keep the same variables
  // meanwhile, or Hold and Release would no longer pair up.
  const std::vector<std::unique_ptr<Variable>>& variables_;
};

// Destroys the item and keeps the order of the rest, so the caller's pointer dangles afterwards.
// An item that is not in the list is ignored.
template <class T>
void EraseOwned(std::vector<std::unique_ptr<T>>& list, const T* item) {
  const auto it = std::find_if(list.begin(), list.end(), [item](const auto& p) { return p.get() == item; });
  if (it != list.end()) list.erase(it);
}

}  // namespace

TManager::TManager() = default;

// Goes through Clear so that the variables are destroyed before the gases, whatever order the
// members are declared in.
TManager::~TManager() { Clear(); }

// Empties the scene and resets background and format. The environment and the last click positions
// are left as they are.
void TManager::Clear() {
  // Variables first: they detach from the gases they observe.
  variables.clear();
  vessels.clear();
  curves.clear();
  texts.clear();
  rods.clear();
  // These three hold plain pointers to vessels and rods that are already destroyed at this point,
  // so they must be emptied too.
  first_vessels.clear();
  second_vessels.clear();
  linked_rods.clear();
  selected_vessel = copy_vessel = nullptr;
  selected_curve = copy_curve = nullptr;
  selected_text = copy_text = nullptr;
  partition_grabbed = false;
  background_colour = 0xFFFFFF;
  format = 0;
}

// The vessel gets a pointer to this manager's own environment, so it must not outlive the manager.
// Pasted copies come through here as well and are bound the same way.
void TManager::AddVessel(std::unique_ptr<Cmpnt> vessel) {
  if (!vessel) return;
  vessel->environment = &environment;
  vessels.push_back(std::move(vessel));
}

void TManager::AddVariable(std::unique_ptr<Variable> variable) {
  if (variable) variables.push_back(std::move(variable));
}

void TManager::AddCurve(std::unique_ptr<Curve> curve) {
  if (curve) curves.push_back(std::move(curve));
}

void TManager::AddText(std::unique_ptr<BText> text) {
  if (text) texts.push_back(std::move(text));
}

void TManager::AddRod(std::unique_ptr<Bridge> rod) {
  if (rod) rods.push_back(std::move(rod));
}

// Destroys the variable only. Curves and the name register are handled by DropVariable, which
// calls this last.
void TManager::RemoveVariable(const Variable* variable) { EraseOwned(variables, variable); }

// The selection and the copy source are cleared before the curve is destroyed. Passing
// selected_curve itself works, because the argument is a copy of the pointer and keeps its value
// when the member is cleared.
void TManager::RemoveCurve(const Curve* curve) {
  if (selected_curve == curve) selected_curve = nullptr;
  if (copy_curve == curve) copy_curve = nullptr;
  EraseOwned(curves, curve);
}

void TManager::RemoveText(const BText* text) {
  if (selected_text == text) selected_text = nullptr;
  if (copy_text == text) copy_text = nullptr;
  EraseOwned(texts, text);
}

// The pointers are borrowed, in creation order, and each is good only until its variable is
// removed.
std::vector<Variable*> TManager::GetVariables() const {
  std::vector<Variable*> out;
  out.reserve(variables.size());
  for (const auto& v : variables) out.push_back(v.get());
  return out;
}

Variable* TManager::FindVariable(const std::string& name) const {
  for (const auto& v : variables) {
    if (v->GetName() == name) return v.get();
  }
  return nullptr;
}

// The first match in vessel order wins. A vessel's gas slots can be empty, hence the test before
// the name is read.
Air* TManager::FindGas(const std::string& name) const {
  for (const auto& vessel : vessels) {
    for (const auto& gas : vessel->gases) {
      if (gas && gas->GetName() == name) return gas.get();
    }
  }
  return nullptr;
}

Compart* TManager::FindPart(const std::string& name) const {
  for (const auto& vessel : vessels) {
    for (const auto& p : vessel->partitions) {
      if (p->GetName() == name) return p.get();
    }
  }
  return nullptr;
}

// Scans in the same order as FindPart, so for a given name both stop at the same partition.
Cmpnt* TManager::FindPartitionVessel(const std::string& name) const {
  for (const auto& vessel : vessels) {
    for (const auto& p : vessel->partitions) {
      if (p->GetName() == name) return vessel.get();
    }
  }
  return nullptr;
}

// Takes the snapshot that Stop returns to, then gives the curves their first values.
void TManager::Run() {
  for (const auto& vessel : vessels) vessel->SaveState();
  for (const auto& v : variables) v->SaveValue();
  for (const auto& c : curves) c->SampleValues();
}

void TManager::Step() {
  {
    // The inner block ends the hold before the curves are sampled. Without it they would read
    // formulas that had not yet caught up with the vessels.
    const HeldFormulas held(variables);
    for (const auto& vessel : vessels) vessel->Step();
  }
  for (const auto& c : curves) c->Sample();
}

void TManager::Stop() {
  // The curves read the values at the moment of stopping, before the restore.
  for (const auto& c : curves) c->ResetPlot();
  for (const auto& vessel : vessels) vessel->RestoreState();
  // A gas restores its state without notifying its observers, so the variables are put back from
  // their own saved values.
  for (const auto& v : variables) v->RestoreValue();
}

// Later items are painted over earlier ones: curves lie at the bottom and rods on top.
void TManager::Draw(gfx::Canvas& canvas) {
  for (const auto& c : curves) c->Draw(canvas);
  notes_picture_.Draw(texts, canvas);
  for (const auto& vessel : vessels) vessel->Draw(canvas);
  for (const auto& rod : rods) rod->Draw(canvas);
}

// The first hit wins, with vessels tried before texts and texts before curves. Selected flags are
// cleared only as far as the hit, because the search returns there.
bool TManager::SelectAt(int x, int y) {
  selected_vessel = nullptr;
  selected_curve = nullptr;
  selected_text = nullptr;
  select_x = x;
  select_y = y;
  for (const auto& vessel : vessels) {
    vessel->selected = false;
    partition_grabbed = false;
    switch (vessel->HitTest(x, y)) {
      case 1:
        selected_vessel = vessel.get();
        return true;
      // A partition hit counts as a selection but leaves selected_vessel null, so DeleteSelected
      // does not take the vessel for it.
      case 2:
        partition_grabbed = true;
        return true;
      default:
        break;
    }
  }
  for (const auto& t : texts) {
    t->selected = false;
    if (t->HitTest(x, y)) {
      selected_text = t.get();
      return true;
    }
  }
  for (const auto& c : curves) {
    c->selected = false;
    if (c->HitTest(x, y)) {
      selected_curve = c.get();
      return true;
    }
  }
  return false;
}

void TManager::GrabPartition(int x, int y) {
  // A hit in any vessel marks the grab; a later vessel without one does not
  // take the mark away again.
  partition_grabbed = false;
  for (const auto& vessel : vessels) {
    vessel->selected = false;
    // All vessels are tried even after a hit, so one click can grab partitions in several of them.
    // If none is hit, the selected pointers stay as they were.
    if (vessel->GrabPartitions(x, y)) {
      partition_grabbed = true;
      selected_vessel = nullptr;
      selected_curve = nullptr;
      selected_text = nullptr;
    }
  }
}

void TManager::SelectLinked() {
  for (const auto& vessel : vessels) {
    if (!vessel->selected) continue;
    // Index i describes one rod in all three lists: its two vessels and the rod itself. The link
    // works both ways, so either vessel brings along the other and the rod.
    for (size_t i = 0; i < first_vessels.size() && i < second_vessels.size() && i < linked_rods.size(); ++i) {
      if (first_vessels[i] == vessel.get()) {
        if (second_vessels[i]) second_vessels[i]->selected = true;
        if (linked_rods[i]) linked_rods[i]->selected = true;
      }
      if (second_vessels[i] == vessel.get()) {
        if (first_vessels[i]) first_vessels[i]->selected = true;
        if (linked_rods[i]) linked_rods[i]->selected = true;
      }
    }
  }
}

void TManager::DragTo(int dx, int dy) {
  if (partition_grabbed) {
    // Moving a piston changes gases, so the formulas wait until all grabbed partitions have moved.
    const HeldFormulas held(variables);
    for (const auto& vessel : vessels) {
      if (vessel->kind != "Cylinder") continue;
      for (const auto& p : vessel->partitions) {
        if (!p->selected) continue;
        // A partition moves only along its own axis: equal x coordinates take the vertical part of
        // the drag, equal y coordinates the horizontal part. A slanted one stays where it is.
        if (p->x1 == p->x2) {
          p->Drag(static_cast<float>(dy));
        } else if (p->y1 == p->y2) {
          p->Drag(static_cast<float>(dx));
        }
      }
    }
    return;
  }
  // Must come before the move, so that vessels joined by a rod travel together.
  SelectLinked();
  for (const auto& vessel : vessels) {
    if (vessel->selected) vessel->MoveBy(dx, dy);
  }
  // All selected vessels move, but at most one text or curve: the first one found ends the drag.
  for (const auto& t : texts) {
    if (t->selected) {
      t->MoveBy(dx, dy);
      return;
    }
  }
  for (const auto& c : curves) {
    if (c->selected) {
      c->MoveBy(dx, dy);
      return;
    }
  }
}

}  // namespace thermal

namespace thermal {

namespace {

void Tell(const char* text) { sys::Ui().MessageBox(text, "提示", sys::Buttons::Ok, sys::Icon::Information); }

}  // namespace

// Joins the two selected pistons with a rod. An empty result means either success or a silent
// refusal; text comes back only when the rod picture cannot be had. rod_counter grows only when a
// rod is really added.
std::string TManager::ConnectSelectedPistons(int& rod_counter, const StockPictures& pictures) {
  struct Chosen {
    Compart* part;
    Cmpnt* vessel;
  };
  std::vector<Chosen> chosen;
  for (const auto& v : vessels) {
    for (const auto& p : v->partitions) {
      if (p->selected) chosen.push_back({p.get(), v.get()});
    }
  }
  if (chosen.size() != 2) return "";
  Compart& p1 = *chosen[0].part;
  Compart& p2 = *chosen[1].part;
  Cmpnt& v1 = *chosen[0].vessel;
  Cmpnt& v2 = *chosen[1].vessel;
  const bool upright1 = p1.x1 == p1.x2, level1 = p1.y1 == p1.y2;
  const bool upright2 = p2.x1 == p2.x2, level2 = p2.y1 == p2.y2;
  bool upright = false;
  double gap = 0;
  Air* between = nullptr;
  if (&v1 == &v2) {
    if (level1) {
      // Within one vessel 7 is taken off the distance between the pistons, so x1 values of 100 and
      // 180 give a rod of 73. The picture's other dimension is set to the same 7 further down.
      gap = std::fabs(p1.x1 - p2.x1) - 7;
    } else if (upright1) {
      upright = true;
      gap = std::fabs(p1.y1 - p2.y1) - 7;
    } else {
      return "";
    }
    // The gas between the pistons is the one that is gasB of one and gasA of the other. The null
    // tests keep two empty sides from matching, and between stays null if no gas is shared.
    if (p1.gasB && p1.gasB == p2.gasA) {
      between = p1.gasB;
    } else if (p1.gasA && p1.gasA == p2.gasB) {
      between = p1.gasA;
    }
  } else {
    if ((upright1 && level2) || (level1 && upright2)) return "";
    // The vessels must lie apart with their mouths toward each other.
    auto apart = [](double a1, double a2, double b1, double b2) {
      // The first coordinate of each pair is the mouth, the second the bottom. Mouths at 100 and
      // 150 with bottoms at 0 and 250 pass: 250 is at least 100 + 100 and at least 50. Turn the
      // second vessel round and its bottom is at 150, which is less than 200, so it is refused.
      const double bottoms = std::fabs(a2 - b2);
      return bottoms >= std::fabs(a1 - a2) + std::fabs(b1 - b2) && bottoms >= std::fabs(a1 - b1);
    };
    if (upright1 && upright2) {
      if (!apart(v1.y1, v1.y2, v2.y1, v2.y2)) return "";
      upright = true;
      gap = std::fabs(p1.y1 - p2.y1);
    } else if (level1 && level2) {
      if (!apart(v1.x1, v1.x2, v2.x1, v2.x2)) return "";
      gap = std::fabs(p1.x1 - p2.x1);
    } else {
      return "";
    }
  }
  // Pistons further apart than any rod can be drawn lie off any scene.
  if (gap > kMaxRodLength) return "";
  const std::string picture_name = kRodPictures[upright ? 1 : 0];
  std::string why;
  // The picture source may be unset. A reason it reports in why is preferred to the general
  // message below.
  std::optional<gfx::Bitmap> picture = pictures ? pictures(picture_name, why) : std::nullopt;
  if (!picture) return why.empty() ? "无法打开图片“resource\\" + picture_name + ".bmp”" : why;
  // The length is cut to whole pixels, so a gap of 73.9 gives 73.
  SizeRodPicture(*picture, upright, text::TruncToInt(gap));
  if (&v1 == &v2) {
    if (upright) {
      picture->SetWidth(7);
    } else {
      picture->SetHeight(7);
    }
  }
  auto rod = std::make_unique<Pole>(between, *picture);
  rod->picture_name = picture_name;
  // A rod the pistons refuse is not kept, and takes no number.
  if (!rod->Attach(&p1, &p2)) return "";
  rod->SetName(kRodNamePrefix + std::to_string(++rod_counter));
  first_vessels.push_back(&v1);
  second_vessels.push_back(&v2);
  // The pointer has to be taken before the rod is moved into the owning list. The three link lists
  // grow together, which keeps their indexes in step.
  linked_rods.push_back(rod.get());
  AddRod(std::move(rod));
  return "";
}

// Only one source is kept, so a hit clears the other two kinds. A partition hit does not count as
// a vessel here, and a miss leaves the earlier source in place.
bool TManager::CopyAt(int x, int y) {
  copy_x = x;
  copy_y = y;
  for (const auto& v : vessels) {
    v->selected = false;
    partition_grabbed = false;
    if (v->HitTest(x, y) == 1) {
      copy_vessel = v.get();
      copy_curve = nullptr;
      copy_text = nullptr;
      return true;
    }
  }
  for (const auto& t : texts) {
    t->selected = false;
    if (t->HitTest(x, y)) {
      copy_text = t.get();
      copy_vessel = nullptr;
      copy_curve = nullptr;
      return true;
    }
  }
  for (const auto& c : curves) {
    c->selected = false;
    if (c->HitTest(x, y)) {
      copy_curve = c.get();
      copy_vessel = nullptr;
      copy_text = nullptr;
      return true;
    }
  }
  return false;
}

void TManager::PasteCopy(int x, int y, int& vessel_counter) {
  // The copy is shifted by the distance between the two clicks: copied at (100, 50) and pasted at
  // (130, 90), it lands 30 right and 40 down of its original.
  const int dx = x - copy_x, dy = y - copy_y;
  if (copy_vessel) {
    // The limit is tested before cloning, so a refused paste uses up no number. A list holding
    // exactly kPasteLimit items still takes one more.
    if (vessels.size() > kPasteLimit) {
      Tell(kMsgTooManyVessels);
      return;
    }
    std::unique_ptr<Cmpnt> copy = copy_vessel->Clone();
    const char* prefix = copy_vessel->kind == "GlassWare" ? kPastedGlassPrefix : kPastedCylinderPrefix;
    copy->SetName(prefix + std::to_string(++vessel_counter));
    copy->MoveBy(dx, dy);
    AddVessel(std::move(copy));
  }
  if (copy_curve) {
    if (curves.size() > kPasteLimit) {
      Tell(kMsgTooManyCurves);
      return;
    }
    std::unique_ptr<Curve> copy = Curve::Clone(*copy_curve);
    // The clone's own position is cancelled out, so it lands at the original's place plus the
    // shift wherever Clone put it. With the original at 40, the clone at 50 and dx 30, it moves by
    // 20 and ends at 70.
    copy->MoveBy(copy_curve->left - copy->left + dx, copy_curve->top - copy->top + dy);
    AddCurve(std::move(copy));
  }
  if (copy_text) {
    if (texts.size() > kPasteLimit) {
      Tell(kMsgTooManyTexts);
      return;
    }
    std::unique_ptr<BText> copy = BText::Clone(*copy_text, GetVariables());
    copy->MoveBy(copy_text->x - copy->x + dx, copy_text->y - copy->y + dy);
    AddText(std::move(copy));
  }
}

// The variable is destroyed last, because the curves must let go of it first and its name is still
// needed for the register.
void TManager::DropVariable(const Variable* v, VariableNames& names) {
  for (const auto& c : curves) c->RemoveVariable(v);
  names.Remove(v->GetName());
  RemoveVariable(v);
}

// The rod lets go of its pistons while they still exist. The same index is then erased from all
// three link lists, and the rod is destroyed last, since they only point to it.
void TManager::DropRod(size_t index) {
  Bridge* rod = linked_rods[index];
  rod->Detach();
  first_vessels.erase(first_vessels.begin() + static_cast<std::ptrdiff_t>(index));
  second_vessels.erase(second_vessels.begin() + static_cast<std::ptrdiff_t>(index));
  linked_rods.erase(linked_rods.begin() + static_cast<std::ptrdiff_t>(index));
  EraseOwned(rods, rod);
}

void TManager::DeleteSelected(VariableNames& names) {
  if (selected_vessel) {
    // Takes every vessel marked selected, not just selected_vessel, so linked ones go too. The
    // search starts afresh each round because erasing invalidates the iterator.
    for (;;) {
      const auto it = std::find_if(vessels.begin(), vessels.end(), [](const auto& v) { return v->selected; });
      if (it == vessels.end()) break;
      Cmpnt* vessel = it->get();
      // The variables bound to its gases, and every variable that depends on
      // one of them at any depth: none may keep reading a gas that goes.
      // Both looked up, not searched: a vessel may hold thousands of gases
      // and each of a thousand variables observe hundreds.
      std::vector<const Variable*> doomed;
      std::unordered_set<const Variable*> doomed_set;
      std::unordered_set<const Air*> gases_held;
      for (const auto& g : vessel->gases) {
        if (g) gases_held.insert(g.get());
      }
      auto is_doomed = [&](const Variable* v) { return doomed_set.contains(v); };
      auto held = [&](const Air* gas) { return gases_held.contains(gas); };
      // Repeats until a pass finds nothing new. If z uses y, y uses x and x reads a doomed gas,
      // then in the list order z, y, x the first pass finds x, the second y and the third z.
      for (bool grew = true; grew;) {
        grew = false;
        for (const auto& v : variables) {
          if (is_doomed(v.get())) continue;
          const bool hit = (v->gas && held(v->gas)) ||
                           std::any_of(v->observed.begin(), v->observed.end(), held) ||
                           std::any_of(v->referenced.begin(), v->referenced.end(), is_doomed);
          if (hit) {
            doomed.push_back(v.get());
            doomed_set.insert(v.get());
            grew = true;
          }
        }
      }
      // Dependents first, as they were found last.
      for (auto d = doomed.rbegin(); d != doomed.rend(); ++d) DropVariable(*d, names);
      // The index advances only when a rod is kept, as dropping one moves the next into its place.
      // For a Pole the pistons' own vessels are checked besides the link lists.
      for (size_t i = 0; i < linked_rods.size();) {
        const auto* pole = dynamic_cast<const Pole*>(linked_rods[i]);
        const bool on_vessel = first_vessels[i] == vessel || second_vessels[i] == vessel ||
                               (pole && ((pole->first && pole->first->vessel == vessel) ||
                                         (pole->second && pole->second->vessel == vessel)));
        if (on_vessel) {
          DropRod(i);
        } else {
          ++i;
        }
      }
      if (copy_vessel == vessel) copy_vessel = nullptr;
      // Nothing since the search has changed the vessel list, so the iterator still holds. The
      // vessel goes last because its variables and rods had to detach from its gases and pistons
      // first.
      vessels.erase(it);
    }
    // The texts are set again with the same lines and font but the surviving variables, once for
    // all deleted vessels.
    for (const auto& t : texts) t->SetContent(t->GetLines(), GetVariables(), t->GetFont());
  }
  if (selected_curve) RemoveCurve(selected_curve);
  if (selected_text) RemoveText(selected_text);
  selected_vessel = nullptr;
  selected_curve = nullptr;
  selected_text = nullptr;
  partition_grabbed = false;
}

}  // namespace thermal

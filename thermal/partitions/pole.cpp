#include "thermal/partitions/pole.h"

#include <algorithm>
#include <cstdint>

#include "platform/text/number.h"
#include "thermal/partitions/cmpnt.h"

namespace thermal {

namespace {

using text::TruncToInt;

// No chain of a scene is longer; a longer walk means the links are broken.
constexpr size_t kMaxChain = 4096;

// +1 when a vessel's end 1 lies at the larger coordinate of its axis, -1 at
// the smaller, 0 when the ends coincide.
double EndOneDirection(const Cmpnt* v) {
  if (!v) return 0;
  const double d = v->IsUpright() ? v->y1 - v->y2 : v->x1 - v->x2;
  return d > 0 ? 1 : (d < 0 ? -1 : 0);
}

void AddOnce(std::vector<Compart*>& list, Compart* p) {
  if (std::find(list.begin(), list.end(), p) == list.end()) list.push_back(p);
}

bool StrictlyBetween(int64_t e, int64_t a, int64_t b) { return (e - a) * (e - b) < 0; }

}  // namespace

void SizeRodPicture(gfx::Bitmap& picture, bool upright, int length) {
  length = RodPictureLength(length);
  const int had = upright ? picture.Height() : picture.Width();
  // The first row (or column) is what a longer rod repeats.
  gfx::Bitmap first(upright ? picture.Width() : 1, upright ? 1 : picture.Height());
  first.Canvas().CopyRect({0, 0, first.Width(), first.Height()}, picture.Canvas(),
                          {0, 0, first.Width(), first.Height()});
  if (upright) {
    picture.SetHeight(length);
  } else {
    picture.SetWidth(length);
  }
  if (had <= 0) return;
  for (int k = had; k < length; ++k) picture.Canvas().Draw(upright ? 0 : k, upright ? k : 0, first);
}

Pole::Pole(Air* between, const gfx::Bitmap& rod_picture) : gas(between), picture(rod_picture) {}

Piston* Pole::Other(const Piston* p) const {
  if (!p) return nullptr;
  if (p == first) return second;
  if (p == second) return first;
  return nullptr;
}

void Pole::Detach() {
  for (Piston* p : {first, second}) {
    if (!p) continue;
    if (p->rodA == this) p->rodA = nullptr;
    if (p->rodB == this) p->rodB = nullptr;
  }
  first = second = nullptr;
}

bool Pole::Attach(Compart* pc, Compart* qc) {
  if (first || second || !pc || !qc || pc == qc) return false;
  if ((pc->rodA && pc->rodB) || (qc->rodA && qc->rodB)) return false;
  auto* p = dynamic_cast<Piston*>(pc);
  auto* q = dynamic_cast<Piston*>(qc);
  if (!p || !q || !p->vessel || !q->vessel) return false;
  Cmpnt* vp = p->vessel;
  Cmpnt* vq = q->vessel;
  Bridge** p_slot = nullptr;
  Bridge** q_slot = nullptr;
  if (vp != vq) {
    // The mouths face each other: the pistons nearest them, of one order.
    // A piston whose mouth side is taken already is refused before its
    // cylinder is searched: a document may name it in record after record.
    if (p->order != q->order || p->rodB || q->rodB) return false;
    for (const auto& other : vp->partitions) {
      if (other->order > p->order) return false;
    }
    p_slot = &p->rodB;
    q_slot = &q->rodB;
  } else {
    const int64_t apart = int64_t{q->order} - p->order;
    if (apart == 0 || apart >= 2 || apart <= -2) return false;
    if (apart > 0) {
      if (p->rodB && p->rodB == q->rodA) return false;
      p_slot = &p->rodB;
      q_slot = &q->rodA;
    } else {
      if (p->rodA && p->rodA == q->rodB) return false;
      p_slot = &p->rodA;
      q_slot = &q->rodB;
    }
  }
  // A taken slot would lose the rod already in it, and that rod would still
  // think it held the piston.
  if (*p_slot || *q_slot) return false;
  double dx = 0, dy = 0;
  if (vp->IsUpright()) {
    if (vq->x1 != vq->x2) return false;
    dx = TruncToInt(vp->x1 - vq->x1);
  } else if (vp->IsLevel()) {
    if (vq->y1 != vq->y2) return false;
    dy = TruncToInt(vp->y1 - vq->y1);
  } else {
    return false;
  }
  if (vq != vp && (dx != 0 || dy != 0)) vq->MoveBy(dx, dy);
  first = p;
  second = q;
  *p_slot = this;
  *q_slot = this;
  if (!p->free || !q->free) {
    p->Fix();
    q->Fix();
  }
  return true;
}

bool Pole::Walk(Piston* x, Chain& chain) const {
  const Pole* rod = this;
  const Piston* from = x;
  for (size_t step = 0; step < kMaxChain; ++step) {
    Piston* y = rod->Other(from);
    if (!y) return false;
    const Bridge* next = nullptr;
    if (y->rodA == rod) {
      next = y->rodB;
      chain.free_side_b = true;
    } else if (y->rodB == rod) {
      next = y->rodA;
      chain.free_side_b = false;
    } else {
      return false;
    }
    chain.pistons.push_back(y);
    chain.last = rod;
    if (!next) return true;
    rod = dynamic_cast<const Pole*>(next);
    if (!rod) return false;
    from = y;
  }
  return false;
}

Air* Pole::GasBeyond(Piston* x) {
  Chain chain;
  if (!Walk(x, chain)) return nullptr;
  // The gas on the end's side away from the chain, by position: a rod's own
  // gas is the one between its pistons whatever the document named.
  const Piston* end = chain.pistons.back();
  return chain.free_side_b ? end->gasB : end->gasA;
}

double Pole::ForcePressure(Piston* x) {
  const double side = x && x->rodB == this ? 1 : (x && x->rodA == this ? -1 : 0);
  Chain chain;
  if (side == 0 || !Walk(x, chain)) return 0;
  const Piston* end = chain.pistons.back();
  if ((end->forceMode != 1 && end->forceMode != 2) || !(end->area > 0)) return 0;
  const double f = end->force / end->area;
  // Inward pushes the far piston toward its vessel's end 2, outward toward
  // end 1. Along x's axis a push toward x's end 1 acts as more pressure on
  // x's end-2 side, one toward its end 2 as more on its end-1 side; what
  // comes back is taken from the pressure on the rod's side of x.
  const double push = (end->forceMode == 2 ? 1 : -1) * EndOneDirection(end->vessel);
  const double toward_x_end_one = push * EndOneDirection(x->vessel);
  return side * toward_x_end_one * f;
}

void Pole::CollectChain(Piston* x, gfx::Point& bound, gfx::Point& extreme, std::vector<Compart*>& list) {
  AddOnce(list, x);
  Chain chain;
  if (!Walk(x, chain)) return;
  for (Piston* p : chain.pistons) AddOnce(list, p);
  const Piston& y = *chain.pistons.back();
  extreme = {TruncToInt(y.x1), TruncToInt(y.y1)};
  if (chain.free_side_b) {
    if (const Compart* n = y.neighbourB) {
      if (y.x1 == y.x2) bound = {TruncToInt(n->x2), TruncToInt(n->y2) + (y.y1 >= y.y2 ? -5 : 5)};
      if (y.y1 == y.y2) bound = {TruncToInt(n->x2) + (y.x1 >= y.x2 ? -5 : 5), TruncToInt(n->y2)};
    } else if (y.vessel) {
      bound = {TruncToInt(y.vessel->x1), TruncToInt(y.vessel->y1)};
    }
    return;
  }
  if (const Compart* n = y.neighbourA) {
    if (y.x1 == y.x2) bound = {TruncToInt(n->x1), TruncToInt(n->y1) + (y.y1 >= y.y2 ? 5 : -5)};
    if (y.y1 == y.y2) bound = {TruncToInt(n->x1) + (y.x1 >= y.x2 ? 5 : -5), TruncToInt(n->y1)};
  } else if (const Cmpnt* v = y.vessel) {
    if (v->x1 == v->x2) bound = {TruncToInt(v->x2), TruncToInt(v->y2) + (v->y1 >= v->y2 ? 20 : -20)};
    if (v->y1 == v->y2) bound = {TruncToInt(v->x2) + (v->x1 >= v->x2 ? 20 : -20), TruncToInt(v->y2)};
  }
}

bool Pole::Couple(Piston* x, double d, bool move) {
  Chain chain;
  if (!Walk(x, chain)) return false;
  Piston* y = chain.pistons.back();
  const Cmpnt* v = y->vessel;
  if (!v) return false;
  const bool upright = v->IsUpright();
  if (!upright && !v->IsLevel()) return false;
  const auto along = [upright](const Compart* p) { return upright ? p->y1 : p->x1; };
  const double e1 = upright ? v->y1 : v->x1, e2 = upright ? v->y2 : v->x2;
  const double k = e1 >= e2 ? 1 : -1;
  // The piston the last rod holds moves along with y: it bounds nothing.
  const Piston* partner = chain.pistons.size() >= 2 ? chain.pistons[chain.pistons.size() - 2] : x;
  const Compart* na = y->neighbourA == partner ? nullptr : y->neighbourA;
  const Compart* nb = y->neighbourB == partner ? nullptr : y->neighbourB;
  const int bound_a = na ? TruncToInt(along(na) + 7 * k) : TruncToInt(e2 + 25 * k);
  const int bound_b = nb ? TruncToInt(along(nb) - 12 * k) : TruncToInt(e1);
  // Where y would be: every piston of the chain moves by the same pixels.
  if (!StrictlyBetween(TruncToInt(along(y) + d), bound_a, bound_b)) return false;
  if (move) {
    for (auto it = chain.pistons.rbegin(); it != chain.pistons.rend(); ++it) {
      (*it)->MoveBy(upright ? 0 : d, upright ? d : 0);
    }
  }
  return true;
}

bool Pole::CoupledMove(Piston* x, double d) { return Couple(x, d, true); }

bool Pole::CanCoupledMove(Piston* x, double d) { return Couple(x, d, false); }

void Pole::Draw(gfx::Canvas& canvas) {
  if (!first || !second) return;
  const Piston& a = *first;
  const Piston& b = *second;
  const gfx::Bitmap& face = a.GetPicture();
  int x = 0, y = 0;
  if (a.x1 == a.x2) {
    x = TruncToInt(face.Width() * 0.5 + a.x1 - 3);
    y = TruncToInt(a.y1 >= b.y1 ? (b.y1 >= b.y2 ? b.y1 : b.y1 + 7) : (a.y1 >= a.y2 ? a.y1 : a.y1 + 7));
  } else if (a.y1 == a.y2) {
    y = TruncToInt(face.Height() * 0.5 + a.y1 - 3);
    x = TruncToInt(a.x1 >= b.x1 ? (b.x1 >= b.x2 ? b.x1 : b.x1 + 7) : (a.x1 >= a.x2 ? a.x1 : a.x1 + 7));
  } else {
    return;
  }
  canvas.Draw(x, y, picture);
}

}  // namespace thermal

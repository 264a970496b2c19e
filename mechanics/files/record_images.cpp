/*
 * Reads and writes each stored record field by field, in the order the experiment file lays them
 * out. One Visit template per record holds the layout; WriteImage runs it with an Out over the
 * writer and ReadImage with an In over the reader, so both directions follow the same sequence.
 * Moving a line in a Visit therefore changes the format for reading and writing together. The
 * older layouts are spelled out in their own readers, which have no writing side.
 */
#include "mechanics/files/record_images.h"

#include <algorithm>

#include "mechanics/files/image_io.h"

namespace mech {
namespace {

using image_io::In;
using image_io::Out;

// The count comes from the array itself, so resizing an array in the record moves every field
// stored after it.
template <class IO, class A>
void Ints(IO& io, A& a) {
  for (auto& v : a) io.I32(v);
}
template <class IO, class A>
void Doubles(IO& io, A& a) {
  for (auto& v : a) io.F64(v);
}
// Takes a start and a count, unlike Ints and Doubles, so an older layout can read fewer switches
// than the record now holds. `from + n` must stay within the array.
template <class IO, class A>
void Bytes(IO& io, A& a, size_t from, size_t n) {
  for (size_t i = from; i < from + n; ++i) io.U8(a[i]);
}

// O is deduced as const S_OBJ when writing and S_OBJ when reading. The gaps use up `spare` in
// order, 4+16+8+4+8+3+3+3 = 49 bytes; each offset is the sum of the gaps before it, so a gap added
// or resized shifts the later offsets.
template <class IO, class O>
void VisitObject(IO& io, O& o) {
  io.I32(o.kind);
  // These 4 bytes follow the 4 of `kind` and put `width` at byte 8, a multiple of 8, where the
  // doubles of this image lie.
  io.Raw(o.spare.data() + 0, 4);
  io.F64(o.width);
  io.F64(o.height);
  io.F64(o.ground_u);
  io.F64(o.slider_u);
  io.Raw(o.spare.data() + 4, 16);
  io.F64(o.left_deg);
  io.F64(o.right_deg);
  io.I32(o.support);
  io.I32(o.side);
  io.I32(o.contact);
  io.Raw(o.spare.data() + 20, 8);
  io.I32(o.fixed);
  io.F64(o.fixed_dx);
  io.F64(o.fixed_dy);
  io.I32(o.gif_mode);
  io.I32(o.enable);
  io.I32(o.visible);
  io.Raw(o.spare.data() + 28, 4);
  io.F64(o.elastic);
  io.F64(o.anim_speed);
  io.Raw(o.spare.data() + 32, 8);
  // 152: the 24 doubles of the motion state.
  for (auto* f : {&o.x,        &o.y, &o.vx,     &o.vy,     &o.ax,      &o.ay,      &o.fx,     &o.fy,
                  &o.m,        &o.q, &o.x0,     &o.y0,     &o.vx0,     &o.vy0,     &o.m0,     &o.apply_fx,
                  &o.apply_fy, &o.r, &o.x_prev, &o.y_prev, &o.vx_prev, &o.vy_prev, &o.ax_est, &o.ay_est})
    io.F64(*f);
  // Byte 344: 152 plus 24 doubles of 8 bytes. One byte and a gap of 3 bring the integers to 348.
  io.U8(o.on_curve);
  io.Raw(o.spare.data() + 40, 3);
  // 348
  for (auto* f : {&o.screen_x, &o.screen_y, &o.pixel_r, &o.color, &o.red, &o.green, &o.blue, &o.trail,
                  &o.legacy_word, &o.has_picture, &o.pic_left, &o.pic_top, &o.pic_right, &o.pic_bottom,
                  &o.pic_back_color, &o.transparent})
    io.I32(*f);
  io.U8(o.strobe);
  io.Raw(o.spare.data() + 43, 3);
  io.F64(o.strobe_period);
  io.F64(o.strobe_next);
  // The switches start at byte 432. With the last 3 spare bytes they fill the 480 of the image, so
  // the two switch counts must add up to 45.
  Bytes(io, o.strobe_show, 0, kStrobeSwitchCount);
  Bytes(io, o.vector_show, 0, kVectorSwitchCount);
  io.Raw(o.spare.data() + 46, 3);
}

// The six font fields with two gaps of 3 bytes, 21 bytes in all. The gaps are passed in because
// each record keeps them at a different place in its `spare`; Gap is a type of its own so that the
// pointers can be const when writing.
template <class IO, class F, class Gap>
void VisitFont(IO& io, F& f, Gap* gap1, Gap* gap2) {
  io.U8(f.font_charset);
  io.Raw(gap1, 3);
  io.I32(f.font_color);
  io.I32(f.font_height);
  io.U8(f.font_pitch);
  io.Raw(gap2, 3);
  io.I32(f.font_size);
  io.U8(f.font_style);
}

// 60 bytes before the font, 21 of font and 3 of gap make 84. The font's gaps are spare bytes 4 to
// 9, between the gap after `used` and the one at the end.
template <class IO, class P>
void VisitPoint(IO& io, P& p) {
  io.I32(p.used);
  io.Raw(p.spare.data() + 0, 4);
  io.F64(p.x);
  io.F64(p.y);
  io.I32(p.screen_x);
  io.I32(p.screen_y);
  io.F64(p.vector_scale);
  io.I32(p.color);
  io.I32(p.vector_form);
  io.I32(p.vector_shown);
  io.I32(p.trail);
  io.I32(p.label_width);
  VisitFont(io, p, p.spare.data() + 4, p.spare.data() + 7);
  io.Raw(p.spare.data() + 10, 3);
}

// Seven integers end at byte 28, so a gap of 4 puts `value` at 32. The two later gaps lie on
// either side of `ref_type3`, and the image ends at 64.
template <class IO, class M>
void VisitMeasurement(IO& io, M& m) {
  for (auto* f : {&m.kind, &m.show_line, &m.label_x, &m.label_y, &m.color, &m.label_width, &m.label_height})
    io.I32(*f);
  io.Raw(m.spare.data() + 0, 4);
  io.F64(m.value);
  io.I32(m.ref_type);
  io.I32(m.quantity);
  io.I32(m.ref_type2);
  io.Raw(m.spare.data() + 4, 4);
  io.I32(m.ref_type3);
  io.Raw(m.spare.data() + 8, 4);
}

// The first 40 bytes of a one-line note; `frame` follows in the 5.0 image.
template <class IO, class N>
void VisitNoteHead(IO& io, N& n) {
  // Four integers, 21 bytes of font and a gap of 3 make 40. `frame` is left to the callers, since
  // the 2.00 record and the multi-line note have none.
  io.I32(n.x);
  io.I32(n.y);
  io.I32(n.width);
  io.I32(n.height);
  VisitFont(io, n, n.spare.data() + 0, n.spare.data() + 3);
  io.Raw(n.spare.data() + 6, 3);
}

// A multi-line note: its `used` word, then the layout of a one-line note's head.
template <class IO, class N>
void VisitMultiNote(IO& io, N& n) {
  io.I32(n.used);
  VisitNoteHead(io, n);
}

// The gaps of 4 bytes after `center_y`, `further_x` and `further_y` each stand before a run of
// doubles and take spare bytes 0 to 11.
template <class IO, class F>
void VisitFunGraph(IO& io, F& f) {
  io.I32(f.used);
  io.I32(f.center_x);
  io.I32(f.center_y);
  io.Raw(f.spare.data() + 0, 4);
  io.F64(f.x_scale);
  io.F64(f.y_scale);
  io.F64(f.origin_px);
  io.F64(f.origin_py);
  io.I32(f.back_color);
  io.I32(f.axis_color);
  io.I32(f.transparent);
  Ints(io, f.series_colors);
  Ints(io, f.further_x);
  io.Raw(f.spare.data() + 4, 4);
  Doubles(io, f.prev_x);
  Doubles(io, f.cur_x);
  Ints(io, f.further_y);
  io.Raw(f.spare.data() + 8, 4);
  Doubles(io, f.prev_y);
  Doubles(io, f.cur_y);
}

// Five named words and the `reserved` array, kept so that they are written back as read.
template <class IO, class V>
void VisitVariable(IO& io, V& v) {
  io.I32(v.reserved0);
  io.I32(v.binding);
  io.I32(v.bind_index);
  io.I32(v.measure_code);
  io.I32(v.element_kind);
  Ints(io, v.reserved);
}

template <class IO, class P>
void VisitProgramHead(IO& io, P& p) {
  io.I32(p.line_count);
  Ints(io, p.head);
}

// Nearly all of the image is arrays, so their lengths in the record fix its size. The one gap
// follows `depth`, before the first double.
template <class IO, class S>
void VisitStringWrap(IO& io, S& s) {
  Ints(io, s.nails);
  io.I32(s.depth);
  io.Raw(s.spare.data(), 4);
  io.F64(s.angle);
  Doubles(io, s.nail_angle);
  Doubles(io, s.nail_diff);
  io.F64(s.prev_angle);
  Doubles(io, s.prev_nail_angle);
  Doubles(io, s.prev_nail_diff);
  Doubles(io, s.level_angle);
}

template <class IO, class P>
void VisitRopePulleys(IO& io, P& p) {
  Ints(io, p.pulleys);
  io.I32(p.count);
  Ints(io, p.further);
}

// Packed, with no gaps between fields. The font is written out here rather than through VisitFont,
// because without the two gaps it takes 15 bytes instead of 21.
template <class IO, class S>
void VisitAttributes(IO& io, S& s) {
  for (auto* f : {&s.kind, &s.enable, &s.visible, &s.style1, &s.style2, &s.style3, &s.density, &s.color1,
                  &s.color2, &s.color3})
    io.I32(*f);
  Ints(io, s.reserved_a);
  Doubles(io, s.reserved_d);
  Ints(io, s.reserved_b);
  io.U8(s.font_charset);
  io.I32(s.font_color);
  io.I32(s.font_height);
  io.U8(s.font_pitch);
  io.I32(s.font_size);
  io.U8(s.font_style);
}

// Packed as well: six doubles and two single bytes make 50, so the fields after `x_quantity` are
// not aligned.
template <class IO, class G>
void VisitGraphSet(IO& io, G& g) {
  io.F64(g.t_start);
  io.F64(g.t_end);
  io.U8(g.x_quantity);
  io.F64(g.x_origin);
  io.F64(g.x_scale);
  io.U8(g.y_quantity);
  io.F64(g.y_origin);
  io.F64(g.y_scale);
}

}  // namespace

void WriteImage(io::Writer& w, const S_OBJ& o) {
  Out out{w};
  VisitObject(out, o);
}
void ReadImage(io::Reader& r, S_OBJ& o) {
  In in{r};
  VisitObject(in, o);
}

// The 304-byte image runs in the order of the current one from byte 152 on, without the fields
// before it. Those keep what `o` held, apart from `kind`. The gaps are skipped, not kept, as this
// layout is never written back.
void ReadImage250(io::Reader& r, S_OBJ& o) {
  In in{r};
  for (auto* f : {&o.x,        &o.y, &o.vx,     &o.vy,     &o.ax,      &o.ay,      &o.fx,     &o.fy,
                  &o.m,        &o.q, &o.x0,     &o.y0,     &o.vx0,     &o.vy0,     &o.m0,     &o.apply_fx,
                  &o.apply_fy, &o.r, &o.x_prev, &o.y_prev, &o.vx_prev, &o.vy_prev, &o.ax_est, &o.ay_est})
    in.F64(*f);
  in.U8(o.on_curve);
  r.Skip(3);
  for (auto* f : {&o.screen_x, &o.screen_y, &o.pixel_r, &o.color, &o.red, &o.green, &o.blue, &o.trail,
                  &o.legacy_word, &o.has_picture, &o.pic_left, &o.pic_top, &o.pic_right, &o.pic_bottom,
                  &o.pic_back_color, &o.transparent})
    in.I32(*f);
  in.U8(o.strobe);
  r.Skip(3);
  in.F64(o.strobe_period);
  in.F64(o.strobe_next);
  // The counts are this layout's own: 280 bytes come before, and 17 + 6 switches and 1 gap byte
  // make 304. The current switch counts would read past the record.
  Bytes(in, o.strobe_show, 0, 17);
  Bytes(in, o.vector_show, 0, 6);
  r.Skip(1);
  // The image stores no kind, so it is set here.
  o.kind = kBall;
}

// Packed, 126 bytes: nine doubles (72), a byte, nine integers (36), a byte, a double and eight
// switches. Fields it lacks, such as `x`, `m` and `strobe_next`, are left as the caller set them.
void ReadImage200(io::Reader& r, S_OBJ& o) {
  In in{r};
  for (auto* f : {&o.q, &o.x0, &o.y0, &o.vx0, &o.vy0, &o.m0, &o.apply_fx, &o.apply_fy, &o.r}) in.F64(*f);
  in.U8(o.on_curve);
  for (auto* f :
       {&o.screen_x, &o.screen_y, &o.pixel_r, &o.color, &o.red, &o.green, &o.blue, &o.trail, &o.legacy_word})
    in.I32(*f);
  in.U8(o.strobe);
  in.F64(o.strobe_period);
  // Only six strobe switches are stored, and each goes to its present index, so the order of this
  // list is the order in the file.
  for (int i : {kStrobeTime, kStrobeX, kStrobeSpeed, kStrobeAccel, kStrobeVelocityVector, kStrobeAccelVector})
    in.U8(o.strobe_show[i]);
  in.U8(o.vector_show[kVecVelocity]);
  in.U8(o.vector_show[kVecAcceleration]);
  o.kind = kBall;
}

void WriteImage(io::Writer& w, const GU_DING_DIAN& p) {
  Out out{w};
  VisitPoint(out, p);
}
void ReadImage(io::Reader& r, GU_DING_DIAN& p) {
  In in{r};
  VisitPoint(in, p);
}
void WriteImage(io::Writer& w, const DU_LIANG& m) {
  Out out{w};
  VisitMeasurement(out, m);
}
void ReadImage(io::Reader& r, DU_LIANG& m) {
  In in{r};
  VisitMeasurement(in, m);
}
void WriteImage(io::Writer& w, const ZHU_SHI& n) {
  Out out{w};
  VisitNoteHead(out, n);
  // The head's 40 bytes and this word make the 44 of the image.
  out.I32(n.frame);
}
void ReadImage(io::Reader& r, ZHU_SHI& n) {
  In in{r};
  VisitNoteHead(in, n);
  in.I32(n.frame);
}
void ReadImage200(io::Reader& r, ZHU_SHI& n) {
  In in{r};
  VisitNoteHead(in, n);
  // This layout stores no `frame`, so every note read from it gets 1.
  n.frame = 1;
}
void WriteImage(io::Writer& w, const ZHU_SHI_S& n) {
  Out out{w};
  VisitMultiNote(out, n);
}
void ReadImage(io::Reader& r, ZHU_SHI_S& n) {
  In in{r};
  VisitMultiNote(in, n);
}
void WriteImage(io::Writer& w, const FUN_GRAPH& f) {
  Out out{w};
  VisitFunGraph(out, f);
}
void ReadImage(io::Reader& r, FUN_GRAPH& f) {
  In in{r};
  VisitFunGraph(in, f);
}
void WriteImage(io::Writer& w, const bl& v) {
  Out out{w};
  VisitVariable(out, v);
}
void ReadImage(io::Reader& r, bl& v) {
  In in{r};
  VisitVariable(in, v);
}
void WriteImage(io::Writer& w, const cx& p) {
  Out out{w};
  VisitProgramHead(out, p);
}
void ReadImage(io::Reader& r, cx& p) {
  In in{r};
  VisitProgramHead(in, p);
}
void WriteImage(io::Writer& w, const StringWrapRecord& s) {
  Out out{w};
  VisitStringWrap(out, s);
}
void ReadImage(io::Reader& r, StringWrapRecord& s) {
  In in{r};
  VisitStringWrap(in, s);
}
void WriteImage(io::Writer& w, const RopePulleyList& p) {
  Out out{w};
  VisitRopePulleys(out, p);
}
void ReadImage(io::Reader& r, RopePulleyList& p) {
  In in{r};
  VisitRopePulleys(in, p);
}
void WriteImage(io::Writer& w, const SUB_STRUCT& s) {
  Out out{w};
  VisitAttributes(out, s);
}
void ReadImage(io::Reader& r, SUB_STRUCT& s) {
  In in{r};
  VisitAttributes(in, s);
}
void WriteImage(io::Writer& w, const GRAPH_SET& g) {
  Out out{w};
  VisitGraphSet(out, g);
}
void ReadImage(io::Reader& r, GRAPH_SET& g) {
  In in{r};
  VisitGraphSet(in, g);
}

}  // namespace mech

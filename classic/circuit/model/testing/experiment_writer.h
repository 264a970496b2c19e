#pragma once
// Writes a scene as a classic circuit experiment text, laid out line by line
// as the editors write it (the player itself has no writer). For making
// test fixtures: reading the text back must give the same tables.
#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "classic/circuit/model/scene.h"
#include "platform/text/cp936.h"
#include "platform/text/number.h"

namespace volt::testing {

inline constexpr std::string_view kHeaders[] = {
    "Torvane 电路部分 v2.0.0.0",           "Torvane 电路部分 v3.0.0.0",
    "Torvane 电路部分 v3.0 Quillmark Merrow", "Torvane 电路部分 v3.2 Quillmark Merrow",
    "Torvane 电路部分 v3.2 Quillmark",        "Torvane 电路部分 v5.0 Quillmark",
    "Torvane 电路部分 v5.0.0.0",
};
inline constexpr int32_t kHeaderFormats[] = {2, 3, 3, -3, -3, -4, -4};

class ExperimentWriter {
 public:
  // Lines in UTF-8; Bytes() gives the file.
  std::vector<std::string> lines;

  void Line(std::string s) { lines.push_back(std::move(s)); }
  void Int(int64_t v) { Line(std::to_string(v)); }
  // Reals with all 17 digits, so that they read back exactly.
  void Real(double v) { Line(text::CFormat("%.17g", v)); }
  void Flag(bool v, std::string_view truth, std::string_view other) { Line(std::string(v ? truth : other)); }

  std::string Bytes() const {
    std::string out;
    for (const std::string& l : lines) out += text::ToCp936(l) + "\r\n";
    return out;
  }

  // A picture block: the bytes as hexadecimal lines of 1024 bytes.
  void Picture(const std::vector<uint8_t>& bytes) {
    const size_t full = bytes.size() / 1024, rest = bytes.size() % 1024;
    Int(int64_t(full));
    Int(int64_t(rest));
    static const char* kDigits = "0123456789ABCDEF";
    for (size_t line = 0; line <= full; ++line) {
      std::string hex;
      const size_t n = line < full ? 1024 : rest;
      for (size_t k = 0; k < n; ++k) {
        const uint8_t b = bytes[line * 1024 + k];
        hex += kDigits[b >> 4];
        hex += kDigits[b & 15];
      }
      Line(hex);
    }
  }

  // The whole scene under header `header` (an index into kHeaders). User
  // pictures and programs go into the marked sections when there are any.
  void Scene(const VoltScene& s, size_t header, const std::vector<std::vector<uint8_t>>& user_pictures = {}) {
    const int32_t format = kHeaderFormats[header];
    Line(std::string(kHeaders[header]));
    Line("元件");
    Int(UsedCount(s.part_table));
    for (int i = 0; i < UsedCount(s.part_table); ++i) {
      const PART_REC& p = s.part_table[size_t(i)];
      Line(p.name);
      for (int32_t v : {p.kind, p.orientation, p.show_value, p.open, p.x, p.y, p.node_a, p.node_b, p.own_id}) Int(v);
      for (double v : p.value) Real(v);
      for (const auto* pins : {&p.pin_a, &p.pin_b, &p.half_size}) {
        for (const Offset& o : *pins) {
          Int(o.dx);
          Int(o.dy);
        }
      }
    }
    Line("变阻器");
    Int(UsedCount(s.rheostat_table));
    for (int i = 0; i < UsedCount(s.rheostat_table); ++i) {
      const RHEOSTAT_REC& r = s.rheostat_table[size_t(i)];
      Line(r.name);
      for (int32_t v : {r.x, r.y, r.in_use, r.show_value}) Int(v);
      for (double v : {r.total_resistance, r.rheostat_param, r.slider_position}) Real(v);
      for (double v : r.resistance_parts) Real(v);
      for (int32_t v : r.branch_ids) Int(v);
      for (int32_t v : {r.terminal[0].id, r.inner_nodes[0], r.inner_nodes[1], r.terminal[1].id, r.terminal[2].id,
                        r.inner_nodes[2], r.inner_nodes[3], r.terminal[3].id})
        Int(v);
    }
    Line("导线");
    Int(UsedCount(s.wire_table));
    for (int i = 0; i < UsedCount(s.wire_table); ++i) {
      const WIRE_REC& w = s.wire_table[size_t(i)];
      Line(w.name);
      for (int32_t v : {w.colour, w.end_a_id, w.end_b_id, w.point_count}) Int(v);
      for (int32_t k = 0; k < w.point_count; ++k) {
        Int(w.points[size_t(k)].x);
        Int(w.points[size_t(k)].y);
      }
      Int(w.wire_kind);
      Int(w.own_id);
    }
    for (const auto* table : {&s.dual_voltmeter_table, &s.dual_ammeter_table}) {
      Line("双量程表");
      Int(UsedCount(*table));
      for (int i = 0; i < UsedCount(*table); ++i) {
        const DUAL_METER_REC& m = (*table)[size_t(i)];
        Line(m.name);
        Int(m.x);
        Int(m.y);
        if (format != 2) {
          Real(m.resistance_low);
          Real(m.resistance_high);
        }
        for (int32_t v : {m.orientation, m.meter_param, m.terminal[0].id, m.inner_id, m.terminal[1].id,
                          m.terminal[2].id, m.branch_id, m.last_id})
          Int(v);
      }
    }
    Line("单刀双掷开关");
    Int(UsedCount(s.spdt_table));
    for (int i = 0; i < UsedCount(s.spdt_table); ++i) {
      const SPDT_REC& t = s.spdt_table[size_t(i)];
      Line(t.name);
      for (int32_t v : {t.x, t.y, t.in_use, t.spdt_param, t.position, t.terminal[0].id, t.terminal[1].id,
                        t.branch2_node, t.terminal[2].id, t.branch1_id, t.last_id})
        Int(v);
    }
    Line("继电器");
    Int(UsedCount(s.relay_table));
    for (int i = 0; i < UsedCount(s.relay_table); ++i) {
      const RELAY_REC& r = s.relay_table[size_t(i)];
      Line(r.name);
      for (int32_t v : {r.x, r.y, r.in_use, r.show_value, r.pulled_in}) Int(v);
      Real(r.coil_resistance);
      Real(r.pull_in_current);
      for (const Terminal& t : r.terminal) Int(t.id);
      Int(r.branch_id);
      Int(r.last_id);
    }
    Line("注释");
    Int(UsedCount(s.note_table));
    for (int i = 0; i < UsedCount(s.note_table); ++i) {
      const NOTE_REC& n = s.note_table[size_t(i)];
      for (int32_t v : {n.in_use, n.x, n.y, n.width, n.height, int32_t(n.charset), n.colour, n.font_height,
                        int32_t(n.pitch), n.font_size})
        Int(v);
      for (uint8_t bit : {kNoteBold, kNoteItalic, kNoteUnderline, kNoteStrikeOut})
        Flag((n.style & bit) != 0, "1", "0");
      Line(n.font_name);
      Int(int64_t(n.lines.size()));
      for (const std::string& l : n.lines) Line(l);
    }
    if (format == 2 || format == 3) return;
    Line("黑盒子");
    Int(UsedCount(s.black_box_table));
    for (int i = 0; i < UsedCount(s.black_box_table); ++i) {
      const BLACK_BOX_REC& b = s.black_box_table[size_t(i)];
      for (int32_t v : {b.in_use, b.left, b.top, b.width, b.height, b.colour}) Int(v);
      Line(b.password);
    }
    if (format == -3) return;
    Line("变量");
    Int(s.allbl.count);
    for (int i = 0; i < s.allbl.count; ++i) {
      const BL& v = s.allbl.bl[size_t(i)];
      Int(v.stored_int_1);
      Int(v.stored_int_2);
      for (const std::string* t : {&v.name, &v.description, &v.value, &v.initial, &v.binding}) Line(*t);
    }
    Line("图表");
    Int(UsedCount(s.graph_window_table));
    for (int i = 0; i < UsedCount(s.graph_window_table); ++i) {
      const GRAPH_WINDOW_REC& g = s.graph_window_table[size_t(i)];
      const volt::Picture* canvas = s.graph_bitmaps[size_t(i)].get();
      Int(canvas ? canvas->Width() : 240);
      Int(canvas ? canvas->Height() : 240);
      Real(g.x_unit);
      Real(g.y_unit);
      for (float v : {g.x_step, g.y_step, g.origin_dx, g.origin_dy}) Real(v);
      for (int32_t v : {g.back_colour, g.axis_colour, g.label_colour}) Int(v);
      Flag(g.show_axes, "true", "false");
      Flag(g.show_major, "true", "false");
      Line(g.major_style);
      Flag(g.show_minor, "true", "false");
      Line(g.minor_style);
      Flag(g.show_labels, "true", "false");
      for (int32_t v : {g.line_width, g.in_use, g.x, g.y, g.transparent, g.state}) Int(v);
      for (const GraphCurve& c : g.curve) {
        Int(c.colour);
        Int(c.kept_1);
        Line(c.x_name);
        Line(c.y_name);
        Int(c.kept_2);
        Real(c.prev_x);
        Real(c.cur_x);
        Int(c.kept_3);
        Real(c.prev_y);
        Real(c.cur_y);
      }
    }
    if (!user_pictures.empty()) {
      Line("图片");
      Int(int64_t(user_pictures.size()));
      for (size_t i = 0; i < user_pictures.size(); ++i) {
        const USER_PICTURE_REC& u = s.user_picture_table[i];
        Int(u.x);
        Int(u.y);
        Int(u.in_use);
        Picture(user_pictures[i]);
      }
    }
    if (s.allcx.count > 0) {
      Line("程序");
      Int(s.allcx.count);
      for (int i = 0; i < s.allcx.count; ++i) {
        const CX& c = s.allcx.cx[size_t(i)];
        Int(c.line_count);
        for (int32_t w : c.words) Int(w);
        for (int k = 0; k < c.line_count; ++k) Line(c.lines[size_t(k)]);
      }
    }
  }
};

// A picture the text of WritePictureText holds: a bottom-up bitmap file of
// width x height at 1 or 8 bits a pixel (greys) or 24 or 32, placed at
// (x, y).
struct PictureOfSize {
  int width = 0, height = 0, bits = 24;
  int x = 400, y = 300;
};

// The bitmap file up to its pixel rows: the file header, an info header and,
// at 8 bits a pixel or fewer, a palette of greys.
inline std::vector<uint8_t> BmpHeader(int width, int height, int bits) {
  const uint64_t row = (uint64_t(width) * uint64_t(bits) + 31) / 32 * 4;
  const uint64_t colours = bits <= 8 ? uint64_t(1) << bits : 0;
  const uint64_t offset = 54 + 4 * colours;
  const uint64_t size = offset + row * uint64_t(height);
  std::vector<uint8_t> b(offset, 0);
  const auto put = [&b](size_t at, uint64_t v, int bytes) {
    for (int k = 0; k < bytes; ++k) b[at + size_t(k)] = uint8_t(v >> (8 * k));
  };
  for (uint64_t c = 0; c < colours; ++c) put(size_t(54 + 4 * c), (c * 255 / (colours - 1)) * 0x010101, 4);
  b[0] = 'B';
  b[1] = 'M';
  put(2, size, 4);
  put(10, offset, 4);
  put(14, 40, 4);
  put(18, uint64_t(width), 4);
  put(22, uint64_t(height), 4);
  put(26, 1, 2);
  put(28, uint64_t(bits), 2);
  put(34, row * uint64_t(height), 4);
  return b;
}

// Writes the scene (which holds no programs) under the newest header, with
// the pictures in its picture section, each pixel's bytes made as their
// digits are written: a text of a hundred megabytes is never held whole.
inline void WritePictureText(std::ostream& out, const VoltScene& s, const std::vector<PictureOfSize>& pictures) {
  ExperimentWriter w;
  w.Scene(s, 6);
  out << w.Bytes() << text::ToCp936("图片") << "\r\n" << pictures.size() << "\r\n";
  // Byte k of a picture file past its header: colours that run across the
  // picture with some texture. A whole line of them depends only on
  // k >> 13, so the 256 such lines are made once.
  static const auto byte = [](uint64_t k) { return uint8_t(k * 7 + (k >> 13)); };
  static const auto hex = [](uint8_t b, char* at) {
    at[0] = "0123456789ABCDEF"[b >> 4];
    at[1] = "0123456789ABCDEF"[b & 15];
  };
  static const std::vector<std::string> whole = [] {
    std::vector<std::string> lines(256, std::string(2050, '\n'));
    for (uint64_t c = 0; c < 256; ++c) {
      for (uint64_t k = 0; k < 1024; ++k) hex(byte((c << 13) + k), &lines[c][2 * k]);
      lines[c][2048] = '\r';
    }
    return lines;
  }();
  char line[2048 + 2];
  for (const PictureOfSize& p : pictures) {
    const std::vector<uint8_t> header = BmpHeader(p.width, p.height, p.bits);
    const uint64_t size =
        header.size() + (uint64_t(p.width) * uint64_t(p.bits) + 31) / 32 * 4 * uint64_t(p.height);
    out << p.x << "\r\n" << p.y << "\r\n1\r\n" << size / 1024 << "\r\n" << size % 1024 << "\r\n";
    for (uint64_t from = 0; from <= size; from += 1024) {
      if (from >= header.size() && from + 1024 <= size) {
        out << whole[(from >> 13) & 255];
        continue;
      }
      char* at = line;
      for (uint64_t k = from; k < std::min(from + 1024, size); k++, at += 2)
        hex(k < header.size() ? header[k] : byte(k), at);
      *at++ = '\r';
      *at++ = '\n';
      out.write(line, at - line);
    }
  }
}

}  // namespace volt::testing

// Writes the JPEG files the decode bound is timed on in whole commands
// (torvane-tool render of a lesson carrying one as its background, see
// docs/building.md): the bench photo as a PPM for cjpeg and jpegtran to
// code as a camera or photo editor would, the crafted files
// platform/gfx/tests/jpeg_fixture.h makes, and any file with a pattern
// repeated into it.
//   hostile_jpeg photo W H OUT.ppm
//   hostile_jpeg restarts-only W H SCANS OUT.jpg
//   hostile_jpeg restarts-only W H FRAME SAMPLINGS INTERVAL SCRIPT OUT.jpg
//   hostile_jpeg insert IN.jpg OUT.jpg WHERE HEX MIB
//   hostile_jpeg ff-every-mcu W H SCANS RUN OUT.jpg
//   hostile_jpeg fill IN.jpg OUT.jpg RUN stuffing|markers|both
// restarts-only: SCANS Huffman scans of the first two components made of
// restart markers alone, then one of the third (RestartsOnlyJpeg). The
// longer form says the frame type in hex (c1, c2, c9, ca; c1:0f for an AC
// code of run 0 and size 15 in place of size 1; c1:01:16 for codes of 16
// bits in place of 1), each
// component's sampling in hex (22,11,11), the restart interval, and the
// scans: COMPONENTS:SS-SE:AH:AL, * and a count to repeat one, ; between
// them (0,1:0-63:0:0*12;2:0-63:0:0 is the short form's).
// insert: the bytes HEX (say ff01) repeated to MIB mebibytes, put after
// the start marker (WHERE start), before scan N's header (scan:N), where
// scan N's coded data begins (data:N), right after it ends, before the
// marker that follows (after:N: the last scan's, before the end marker),
// right after scan N's first restart marker (restart:N), or after the end
// marker (end).
// ff-every-mcu: SCANS scans of the first two components whose every MCU
// codes a data byte FF, every code 16 bits, then one of the third
// (FfInEveryMcuJpeg), RUN fill bytes before each stuffed zero (0: none).
// fill: RUN fill bytes put into IN.jpg's coded data before each stuffed
// zero, each marker (restart markers and the one ending a scan's data), or
// both (WithFillBytes).
// segments: segments of MARKER (hex: e1 for APP1, as a camera's metadata,
// fe for comments), each as long as a segment may be but the last, BYTES
// in all, put where insert puts its bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "bench/bench_args.h"
#include "bench/camera_photo.h"
#include "platform/gfx/picture.h"
#include "platform/gfx/tests/jpeg_fixture.h"
#include "platform/io/files.h"

namespace {

constexpr char kUsage[] =
    "usage: hostile_jpeg photo W H OUT.ppm\n"
    "       hostile_jpeg restarts-only W H SCANS OUT.jpg\n"
    "       hostile_jpeg restarts-only W H FRAME SAMPLINGS INTERVAL SCRIPT OUT.jpg\n"
    "       hostile_jpeg insert IN.jpg OUT.jpg start|scan:N|data:N|after:N|restart:N|end HEX MIB\n"
    "       hostile_jpeg segments IN.jpg OUT.jpg start|scan:N|data:N|after:N|restart:N|end MARKER BYTES\n"
    "       hostile_jpeg ff-every-mcu W H SCANS RUN OUT.jpg\n"
    "       hostile_jpeg fill IN.jpg OUT.jpg RUN stuffing|markers|both\n";

int Usage() {
  std::cerr << kUsage;
  return 2;
}

bool Write(const std::string& path, const std::vector<uint8_t>& bytes) {
  if (io::WriteFileAtomic(path, std::span<const uint8_t>(bytes))) return true;
  std::cerr << "cannot write " << path << "\n";
  return false;
}

int Photo(int w, int h, const std::string& out) {
  const std::string header = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
  std::vector<uint8_t> ppm(header.begin(), header.end()), row(size_t(w) * 3);
  ppm.reserve(ppm.size() + row.size() * size_t(h));
  for (int y = 0; y < h; ++y) {
    bench::PhotoRow(w, y, row.data());
    ppm.insert(ppm.end(), row.begin(), row.end());
  }
  return Write(out, ppm) ? 0 : 1;
}

std::vector<uint8_t> Pattern(const std::string& hex, size_t mib) {
  std::vector<uint8_t> unit;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) unit.push_back(uint8_t(std::stoul(hex.substr(i, 2), nullptr, 16)));
  return gfx::RepeatedBytes(unit, mib << 20);
}

int Insert(const std::string& in, const std::string& out, const std::string& where,
           const std::vector<uint8_t>& bytes) {
  const auto file = io::ReadFile(in);
  if (!file) return Usage();
  std::vector<uint8_t> j = *file;
  const std::vector<gfx::JpegSpan> spans = gfx::JpegScanSpans(j);
  // The scan a WHERE of the form NAME:N names, or none.
  const auto scan = [&](const char* name) -> const gfx::JpegSpan* {
    const size_t length = std::char_traits<char>::length(name);
    if (where.compare(0, length, name) != 0) return nullptr;
    const size_t n = size_t(std::atoi(where.c_str() + length));
    return n < spans.size() ? &spans[n] : nullptr;
  };
  size_t at = 0;
  if (where == "start") {
    at = 2;
  } else if (where == "end") {
    at = j.size();
  } else if (const gfx::JpegSpan* s = scan("scan:")) {
    at = s->begin;
  } else if (const gfx::JpegSpan* s = scan("data:")) {
    at = s->data;
  } else if (const gfx::JpegSpan* s = scan("after:")) {
    at = s->end;
  } else if (const gfx::JpegSpan* found = scan("restart:")) {
    const gfx::JpegSpan s = *found;
    for (size_t k = s.begin + 4; k + 1 < s.end && !at; ++k)
      if (j[k] == 0xFF && j[k + 1] >= 0xD0 && j[k + 1] <= 0xD7) at = k + 2;
  }
  if (!at) return Usage();
  gfx::InsertBytes(j, at, bytes);
  return Write(out, j) ? 0 : 1;
}

std::vector<std::string> Split(const std::string& s, char by) {
  std::vector<std::string> parts(1);
  for (const char c : s) {
    if (c == by)
      parts.emplace_back();
    else
      parts.back().push_back(c);
  }
  return parts;
}

// The longer restarts-only form; false when its words do not parse.
bool RestartsOnly(const std::vector<std::string>& a, int w, int h, std::vector<uint8_t>& out) {
  gfx::RestartsOnlyShape shape;
  shape.width = w;
  shape.height = h;
  const std::vector<std::string> frame = Split(a[3], ':');
  shape.frame = uint8_t(std::stoul(frame[0], nullptr, 16));
  if (frame.size() > 1) shape.ac_symbol = uint8_t(std::stoul(frame[1], nullptr, 16));
  if (frame.size() > 2) shape.code_bits = std::stoi(frame[2]);
  if (shape.code_bits < 1 || shape.code_bits > 16) return false;
  shape.samplings.clear();
  for (const std::string& c : Split(a[4], ',')) shape.samplings.push_back(uint8_t(std::stoul(c, nullptr, 16)));
  shape.restart_interval = unsigned(std::stoul(a[5]));
  for (const std::string& scan : Split(a[6], ';')) {
    const std::vector<std::string> times = Split(scan, '*');
    const std::vector<std::string> f = Split(times[0], ':');
    const std::vector<std::string> band = f.size() == 4 ? Split(f[1], '-') : std::vector<std::string>();
    if (band.size() != 2) return false;
    jpeg_scan_info info{};
    for (const std::string& c : Split(f[0], ',')) {
      if (info.comps_in_scan == MAX_COMPS_IN_SCAN) return false;
      info.component_index[info.comps_in_scan++] = std::stoi(c);
    }
    info.Ss = std::stoi(band[0]);
    info.Se = std::stoi(band[1]);
    info.Ah = std::stoi(f[2]);
    info.Al = std::stoi(f[3]);
    shape.script.insert(shape.script.end(), times.size() > 1 ? size_t(std::stoul(times[1])) : 1, info);
  }
  out = gfx::RestartsOnlyJpeg(shape);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // It takes no options: every argument is a word, a number or a name.
  if (const int status = bench_args::Screen(argc, argv, kUsage, argc); status >= 0) return status;
  const std::vector<std::string> a(argv + 1, argv + argc);
  int w = 0, h = 0;
  if (a.size() == 4 && a[0] == "photo" && bench::PhotoSize(a[1].c_str(), a[2].c_str(), w, h)) return Photo(w, h, a[3]);
  if (a.size() == 5 && a[0] == "restarts-only" && bench::PhotoSize(a[1].c_str(), a[2].c_str(), w, h))
    return Write(a[4], gfx::RestartsOnlyJpeg(w, h, std::atoi(a[3].c_str()))) ? 0 : 1;
  if (a.size() == 8 && a[0] == "restarts-only" && bench::PhotoSize(a[1].c_str(), a[2].c_str(), w, h)) {
    std::vector<uint8_t> j;
    return RestartsOnly(a, w, h, j) && Write(a[7], j) ? 0 : Usage();
  }
  if (a.size() == 6 && a[0] == "insert") {
    const int mib = std::atoi(a[5].c_str());
    if (mib < 0 || mib > 1024) return Usage();
    return Insert(a[1], a[2], a[3], Pattern(a[4], size_t(mib)));
  }
  if (a.size() == 6 && a[0] == "ff-every-mcu" && bench::PhotoSize(a[1].c_str(), a[2].c_str(), w, h)) {
    const int scans = std::atoi(a[3].c_str()), run = std::atoi(a[4].c_str());
    if (scans < 1 || scans > gfx::kMaxJpegScans || run < 0 || run > 65536) return Usage();
    const std::vector<uint8_t> j = gfx::FfInEveryMcuJpeg(w, h, scans);
    return Write(a[5], run ? gfx::WithFillBytes(j, size_t(run), true, false) : j) ? 0 : 1;
  }
  if (a.size() == 5 && a[0] == "fill") {
    const int run = std::atoi(a[3].c_str());
    const bool stuffing = a[4] == "stuffing" || a[4] == "both", markers = a[4] == "markers" || a[4] == "both";
    const auto file = io::ReadFile(a[1]);
    if (!file || run < 1 || run > 65536 || !(stuffing || markers)) return Usage();
    return Write(a[2], gfx::WithFillBytes(*file, size_t(run), stuffing, markers)) ? 0 : 1;
  }
  if (a.size() == 6 && a[0] == "segments") {
    const long long bytes = std::atoll(a[5].c_str());
    if (bytes < 0 || bytes > (1ll << 30)) return Usage();
    return Insert(a[1], a[2], a[3], gfx::Segments(uint8_t(std::stoul(a[4], nullptr, 16)), size_t(bytes)));
  }
  return Usage();
}

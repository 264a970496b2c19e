#include "platform/gfx/jpeg_scans.h"

#include <algorithm>
#include <utility>

#include "platform/gfx/jpeg_source.h"

namespace gfx::jpeg {

JpegFailure ScanTally::CountScan(uint64_t scan_passes, uint64_t scan_blocks) {
  if (++scans > kMaxJpegScans) return JpegFailure::kTooManyScans;
  passes += scan_passes;
  if (passes > passes_allowed) return JpegFailure::kTooMuchWork;
  return CountEffort(scan_passes + scan_blocks * kJpegScanBlockWork);
}

JpegFailure ScanTally::CountEffort(uint64_t effort) {
  work += effort;
  return work > work_allowed ? JpegFailure::kTooMuchDecoding : JpegFailure::kNone;
}

ScanSize SizeOfScan(const jpeg_decompress_struct* cinfo, const jpeg_component_info* const* comps, int count) {
  if (count == 1) {
    const uint64_t blocks = uint64_t{comps[0]->width_in_blocks} * comps[0]->height_in_blocks;
    return {blocks, blocks};
  }
  const auto up = [](uint64_t v, uint64_t step) { return (v + step - 1) / step; };
  const uint64_t mcus = up(cinfo->image_width, uint64_t(cinfo->max_h_samp_factor) * DCTSIZE) *
                        up(cinfo->image_height, uint64_t(cinfo->max_v_samp_factor) * DCTSIZE);
  uint64_t in_mcu = 0;
  for (int i = 0; i < count; ++i) in_mcu += uint64_t(comps[i]->h_samp_factor) * uint64_t(comps[i]->v_samp_factor);
  return {mcus, mcus * in_mcu};
}

uint64_t ScanPasses(const jpeg_decompress_struct* cinfo, const jpeg_component_info* const* comps, int count,
                    int ss, int se, unsigned restart_interval) {
  const ScanSize size = SizeOfScan(cinfo, comps, count);
  // A sequential decoder decodes every coefficient of a block, whatever
  // band the header names.
  const uint64_t band = cinfo->progressive_mode ? uint64_t(std::max(se - ss, 0)) + 1 : DCTSIZE2;
  const uint64_t restarts = restart_interval ? size.mcus / restart_interval : 0;
  return size.blocks * (band + kJpegBlockWork) + restarts * kJpegRestartWork;
}

namespace {

uint64_t Blocks(const jpeg_decompress_struct* cinfo) {
  uint64_t blocks = 0;
  for (int i = 0; i < cinfo->num_components; ++i)
    blocks += uint64_t{cinfo->comp_info[i].width_in_blocks} * cinfo->comp_info[i].height_in_blocks;
  return blocks;
}

}  // namespace

uint64_t JpegPassesAllowed(const jpeg_decompress_struct* cinfo) {
  return std::max(kMinJpegWork, Blocks(cinfo) * DCTSIZE2 * kMaxJpegPasses);
}

uint64_t JpegWorkAllowed(const jpeg_decompress_struct* cinfo) {
  return std::min(kMaxJpegWork, std::max(kMinJpegWorkAllowed, Blocks(cinfo) * kMaxJpegWorkPerBlock));
}

namespace {

constexpr uint8_t kSof0 = 0xC0, kDht = 0xC4, kDac = 0xCC, kRst0 = 0xD0, kRst7 = 0xD7, kEoi = 0xD9, kSos = 0xDA,
                  kDqt = 0xDB, kDnl = 0xDC, kDri = 0xDD, kApp0 = 0xE0, kApp15 = 0xEF, kCom = 0xFE, kTem = 0x01;

bool IsRestart(uint8_t m) { return m >= kRst0 && m <= kRst7; }

// A segment as libjpeg's marker reader takes it, its length field at
// `pos` (within the bytes) after the marker `m`. Of a segment it passes
// over (an APPn or comment segment: a camera's metadata; a DNL segment) it
// reads the length and at most the few bytes it looks at (a JFIF or Adobe
// header, an Exif block's orientation), the rest skipped unread, and of a
// length below its own two bytes the length alone; the others (tables,
// headers) it reads byte by byte.
struct Segment {
  bool passed_over = false;
  size_t stated = 0;  // what its length field says
  size_t length = 0;  // the bytes it spans from its length field on
  uint64_t read = 0;  // of them, the bytes the marker reader takes
};
Segment SegmentAt(std::span<const uint8_t> b, size_t pos, uint8_t m) {
  constexpr size_t kPassedOverRead = 16;
  Segment s;
  s.passed_over = (m >= kApp0 && m <= kApp15) || m == kCom || m == kDnl;
  s.stated = size_t{b[pos]} << 8 | b[pos + 1];
  s.length = std::max(s.stated, size_t{2});
  s.read = s.passed_over ? std::min(s.length, kPassedOverRead) : s.length;
  return s;
}

// libjpeg's reading of markers, byte for byte. Inside coded data and
// between segments alike, a marker is an FF, any number of fill FFs, and a
// code other than 00 (FF 00 is a coded FF, passed over between segments);
// other bytes are passed over. At the end of the bytes the source hands
// the decoder an end marker, again and again. A marker the decoder has
// found but not yet acted on is held, as libjpeg holds it.
class MarkerWalk {
 public:
  MarkerWalk(std::span<const uint8_t> b, size_t pos) : b_(b), pos_(pos) {}

  // How far the decoder has read its source by now.
  size_t Position() const { return pos_; }

  // The walk looks for markers no further than `at`, as if the bytes ended
  // there: past what the decode may still take, the rest need not be read.
  // The segments' bytes the decoder skips unread from here on move the stop
  // on by their length.
  void StopAt(size_t at) { end_ = stop_ = std::min(at, b_.size()); }

  // The bytes of segments the decoder has skipped unread so far.
  uint64_t Skipped() const { return skipped_; }

  // The next marker; no more than `fill_most` fill bytes of it are walked
  // (as if the bytes ended there).
  uint8_t Take(size_t fill_most = SIZE_MAX) {
    if (held_) {
      marker_at_ = held_at_;
      return std::exchange(held_, 0);
    }
    while (pos_ < end_) {
      const size_t at = NextFf(b_, pos_, end_);
      if (at == end_) break;
      pos_ = at + 1;
      const size_t fill_end = end_ - pos_ > fill_most ? pos_ + fill_most : end_;
      while (pos_ < fill_end && b_[pos_] == 0xFF) ++pos_;
      if (pos_ >= fill_end) {
        marker_at_ = at;
        return kEoi;
      }
      if (const uint8_t code = b_[pos_++]; code != 0) {
        marker_at_ = at;
        return code;
      }
    }
    pos_ = std::max(pos_, end_);
    marker_at_ = pos_;
    return kEoi;
  }

  // The bytes outside coded data the decoder's marker reading has taken
  // one at a time so far, as HeaderBytesRead counts them before the first
  // scan; past `most` the walk stops and Over() says so.
  void HoldOutsideData(uint64_t most) { most_outside_ = most; }
  bool Over() const { return outside_ > most_outside_; }

  // What the decoder does at a scan's `points` restarts (the decoder
  // processes one before every restart_interval-th MCU after the first).
  // At each it takes the next marker: the restart it expects (numbered
  // from 0 in every scan) goes; otherwise it resynchronizes as libjpeg's
  // source manager does: it passes over a marker no frame could hold (below
  // FF C0: FF 01, FF 02, ...) and a restart one or two behind, and looks
  // again; it holds one or two restarts ahead, or any other marker, with
  // the rest of the scan decoded as zeros; a restart further off is
  // dropped and decoding goes on. A held marker other than a restart is
  // held through every later restart, so the scan ends there.
  void PassRestarts(uint64_t points) {
    // A marker passed over on the way is outside the data, each one
    // costing the decoder a resynchronization.
    const auto pass_over = [&] {
      outside_ += pos_ - marker_at_;
      return !Over();
    };
    for (uint64_t k = 0; k < points; ++k) {
      const int expected = static_cast<int>(k & 7);
      for (uint8_t m = Take();; m = Take()) {
        if (m == kRst0 + expected) break;
        if (m < kSof0) {
          if (!pass_over()) return;
          continue;
        }
        if (!IsRestart(m)) {
          Hold(m);
          return;
        }
        const int ahead = (m - kRst0 - expected) & 7;
        if (ahead == 6 || ahead == 7) {
          if (!pass_over()) return;
          continue;
        }
        if (ahead == 1 || ahead == 2) Hold(m);
        break;
      }
    }
  }

  // The markers after a scan as libjpeg's marker reader takes them, up to
  // the next scan's header, whose segment (after its length) is given in
  // `sos`; the restart interval is changed as a DRI segment on the way
  // says. False when the decoder goes no further: the end marker, the end
  // of the bytes (a segment whose length runs past them included), or a
  // marker or segment it refuses (a second frame or start marker, a marker
  // it does not know, a table segment shorter than its length field).
  // From the scan's first marker on, every byte up to the next scan's data
  // is outside coded data: markers with or without a segment, fill, what
  // lies between them, and the segments as HeaderBytesRead counts them.
  // Outside the data the walk goes no further than those bytes may.
  bool ToNextScan(unsigned& restart_interval, std::span<const uint8_t>& sos) {
    const bool more = MarkersToNextScan(restart_interval, sos);
    end_ = stop_;
    return more;
  }

 private:
  // How many more bytes outside coded data the walk may take before it
  // stops, one past what they may hold.
  size_t Room() const {
    const uint64_t room = most_outside_ - std::min(outside_, most_outside_);
    return room >= SIZE_MAX / 2 ? SIZE_MAX / 2 : size_t(room) + 1;
  }

  bool MarkersToNextScan(unsigned& restart_interval, std::span<const uint8_t>& sos) {
    size_t counted = 0;
    for (bool first = true;; first = false) {
      if (!first) end_ = counted < stop_ && stop_ - counted > Room() ? counted + Room() : stop_;
      const uint8_t m = Take(Room());
      if (first) counted = marker_at_;
      outside_ += pos_ - counted;
      counted = pos_;
      if (m == kEoi || Over()) return false;
      if (IsRestart(m) || m == kTem) continue;  // no segment: passed over
      if (pos_ + 2 > b_.size()) return false;
      const Segment s = SegmentAt(b_, pos_, m);
      if (!s.passed_over && m != kDht && m != kDqt && m != kDac && m != kDri && m != kSos) return false;
      if ((!s.passed_over && s.stated < 2) || pos_ + s.length > b_.size()) return false;
      const std::span<const uint8_t> segment = b_.subspan(pos_ + 2, s.length - 2);
      pos_ += s.length;
      outside_ += s.read;
      skipped_ += s.length - s.read;
      stop_ = std::min(b_.size(), stop_ + (s.length - s.read));
      counted = pos_;
      if (Over()) return false;
      if (m == kDri) {
        if (segment.size() != 2) return false;
        restart_interval = unsigned{segment[0]} << 8 | segment[1];
      } else if (m == kSos) {
        sos = segment;
        return true;
      }
    }
  }

  void Hold(uint8_t m) {
    held_ = m;
    held_at_ = marker_at_;
  }

  std::span<const uint8_t> b_;
  size_t pos_;
  size_t end_ = b_.size();
  size_t stop_ = b_.size();  // where StopAt stops the walk, moved on by what is skipped
  uint64_t skipped_ = 0;     // bytes of segments skipped unread
  size_t marker_at_ = 0;  // where the marker last taken began (its first FF), or where the bytes ended
  uint8_t held_ = 0;
  size_t held_at_ = 0;
  uint64_t outside_ = 0;  // bytes outside coded data taken so far
  uint64_t most_outside_ = UINT64_MAX;
};

constexpr uint8_t kSoi = 0xD8;

uint64_t RestartPoints(uint64_t mcus, unsigned restart_interval) {
  return restart_interval && mcus ? (mcus - 1) / restart_interval : 0;
}

}  // namespace

uint64_t HeaderBytesRead(std::span<const uint8_t> b, uint64_t most) {
  uint64_t read = 0;
  size_t pos = 2;  // past the start marker
  while (pos < b.size() && read <= most) {
    // Up to an FF passed over, then fill FFs and the code; FF 00 is passed
    // over whole.
    const size_t at = NextFf(b, pos, b.size());
    read += at - pos;
    if (at == b.size()) break;
    pos = at + 1;
    // No more fill walked than the count may still take.
    const uint64_t left = most - std::min(read, most);
    const size_t fill_end = b.size() - pos > left ? pos + size_t(left) + 1 : b.size();
    while (pos < fill_end && b[pos] == 0xFF) ++pos;
    if (pos >= fill_end) {
      read += pos - at;
      break;
    }
    const uint8_t code = b[pos++];
    read += pos - at;
    if (code == kSos || code == kEoi) break;
    if (code == 0 || IsRestart(code) || code == kTem || code == kSoi) continue;  // no segment
    if (pos + 2 > b.size()) break;
    const Segment s = SegmentAt(b, pos, code);
    read += s.read;
    pos += s.length;
  }
  return read;
}

JpegFailure WeighScans(const jpeg_decompress_struct* cinfo, std::span<const uint8_t> b, size_t pos,
                       ScanTally& tally) {
  unsigned restart_interval = cinfo->restart_interval;
  const jpeg_component_info* comps[MAX_COMPS_IN_SCAN] = {};
  int count = cinfo->comps_in_scan;
  std::copy(cinfo->cur_comp_info, cinfo->cur_comp_info + count, comps);
  int ss = cinfo->Ss, se = cinfo->Se;
  MarkerWalk walk(b, pos);
  walk.HoldOutsideData(kMaxJpegOutsideDataBytes - std::min(tally.outside_data, kMaxJpegOutsideDataBytes));
  // Every byte the decoder takes, whatever it makes of it, costs it at
  // least what passing over it does: a scan's data, and what lies between
  // scans and after restart markers, counted up to the next scan's header;
  // not what it skips of a segment unread.
  size_t counted = pos;
  uint64_t skipped = 0;
  const auto count_bytes = [&] {
    const size_t at = walk.Position();
    const uint64_t bytes = (at > counted ? at - counted : 0) - (walk.Skipped() - skipped);
    counted = at;
    skipped = walk.Skipped();
    tally.bytes += bytes;
    return tally.CountEffort(bytes * kJpegPassedByteWork);
  };
  for (;;) {
    const ScanSize size = SizeOfScan(cinfo, comps, count);
    const JpegFailure refused =
        tally.CountScan(ScanPasses(cinfo, comps, count, ss, se, restart_interval), size.blocks);
    if (refused != JpegFailure::kNone) return refused;
    // Bytes past what the work left allows refuse the file wherever the
    // next marker is.
    walk.StopAt(counted + (tally.work_allowed - tally.work) / kJpegPassedByteWork + 1);
    walk.PassRestarts(RestartPoints(size.mcus, restart_interval));
    std::span<const uint8_t> sos;
    const bool more = !walk.Over() && walk.ToNextScan(restart_interval, sos);
    if (walk.Over()) return JpegFailure::kTooMuchDecoding;
    if (const JpegFailure passed = count_bytes(); passed != JpegFailure::kNone) return passed;
    if (!more) return JpegFailure::kNone;
    // A scan header libjpeg refuses ends the reading there: the file is
    // refused when decoding comes to it.
    count = sos.empty() ? 0 : sos[0];
    if (count < 1 || count > MAX_COMPS_IN_SCAN || sos.size() != 4 + 2 * size_t(count)) return JpegFailure::kNone;
    for (int i = 0; i < count; ++i) {
      const int id = sos[1 + 2 * i];
      comps[i] = nullptr;
      for (int c = 0; c < cinfo->num_components && !comps[i]; ++c)
        if (cinfo->comp_info[c].component_id == id) comps[i] = &cinfo->comp_info[c];
      if (!comps[i]) return JpegFailure::kNone;
    }
    ss = sos[1 + 2 * count];
    se = sos[2 + 2 * count];
  }
}

}  // namespace gfx::jpeg

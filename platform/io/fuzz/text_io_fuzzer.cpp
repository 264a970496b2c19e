// Outside bytes through every text and stream reader of the platform: code
// page 936 decoding must be lossless, number parsing must agree with the
// formatter, and the stream reader must refuse rather than overrun.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/io/stream.h"
#include "platform/text/cp936.h"
#include "platform/text/number.h"
#include "platform/text/string_list.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void ReadAsRecords(const uint8_t* data, size_t size) {
  io::Reader r(data, size);
  try {
    while (!r.AtEnd()) {
      const uint8_t kind = r.ReadByte();
      switch (kind % 6) {
        case 0:
          r.ReadText();
          break;
        case 1:
          r.ReadCountedText();
          break;
        case 2:
          r.ReadRawText(kind / 6);
          break;
        case 3:
          r.ReadFloat64();
          break;
        case 4:
          r.ReadBytes(kind);
          break;
        default:
          r.Seek(r.Position() + kind / 8);
          break;
      }
      Check(r.Position() <= size);
    }
  } catch (const io::ReadError&) {
    Check(r.Position() <= size);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  const std::string utf8 = text::FromCp936(bytes);
  Check(text::ToCp936(utf8) == bytes);
  Check(text::Cp936Length(utf8) == size);
  const std::string cut = text::TruncateCp936(utf8, size / 2);
  Check(text::Cp936Length(cut) <= size / 2);
  Check(text::ToCp936(cut) == bytes.substr(0, text::Cp936Length(cut)));

  // The same bytes taken as (possibly malformed) UTF-8.
  Check(text::ToCp936(bytes).size() == text::Cp936Length(bytes));

  text::StringList list;
  list.SetText(utf8);
  text::StringList again;
  again.SetText(list.Text());
  Check(again.Lines() == list.Lines());

  double v = 0;
  if (text::TryStrToFloat(bytes, v)) {
    double back = 0;
    Check(text::TryStrToFloat(text::FloatToStr(v), back));
    Check(back == v || std::abs(back - v) <= std::abs(v) * 1e-14);
  }
  text::FormatGeneral(v, static_cast<int>(size) - 9);
  int n = 0;
  if (text::TryStrToInt(bytes, n)) Check(text::TryStrToInt(std::to_string(n), n));

  ReadAsRecords(data, size);
  return 0;
}

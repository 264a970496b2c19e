#include "mechanics/files/sound_block.h"

#include <algorithm>
#include <filesystem>
#include <limits>

#include "mechanics/model/model.h"
#include "platform/io/files.h"
#include "platform/sys/interaction.h"
#include "platform/sys/tr.h"
#include "platform/text/cp936.h"

namespace mech {
namespace {

// "播放声音" in code page 936.
constexpr std::string_view kPlaySoundKeyword = "\xB2\xA5\xB7\xC5\xC9\xF9\xD2\xF4";
// What keyword translation makes of it when an experiment is loaded; the
// statements of a loaded experiment carry this form until they are retyped.
constexpr std::string_view kPlaySoundToken = "playsnd";

// Position of the first keyword that has at least one byte after it.
size_t FindKeyword(std::string_view bytes, std::string_view keyword) {
  if (bytes.size() <= keyword.size()) return std::string_view::npos;
  for (size_t p = 0; p + keyword.size() < bytes.size(); ++p)
    if (bytes.compare(p, keyword.size(), keyword) == 0) return p;
  return std::string_view::npos;
}

}  // namespace

std::string FindWavFile(std::string_view line) {
  const std::string bytes = text::ToCp936(line);
  size_t at = FindKeyword(bytes, kPlaySoundKeyword);
  size_t keyword_size = kPlaySoundKeyword.size();
  const size_t token_at = FindKeyword(bytes, kPlaySoundToken);
  if (token_at < at) {
    at = token_at;
    keyword_size = kPlaySoundToken.size();
  }
  if (at == std::string_view::npos) return {};
  size_t p = at + keyword_size + 1;  // the keyword and the character after it
  while (p < bytes.size() && bytes[p] == ' ') ++p;
  size_t end = p;
  while (end < bytes.size() && bytes[end] != ')' && bytes[end] != ' ') ++end;
  return text::FromCp936(std::string_view(bytes).substr(p, end - p));
}

std::vector<std::string> CollectSoundNames(const Model& model) {
  std::vector<std::string> names;
  const int programs = std::clamp<int>(model.programs.count, 0, kMaxPrograms);
  for (int p = 0; p < programs; ++p) {
    const cx& program = model.programs[p];
    const int lines = std::clamp<int>(program.line_count, 0, kMaxProgramLines);
    for (int l = 0; l < lines && names.size() < kMaxSoundNames; ++l) {
      std::string name = FindWavFile(program.Line(l));
      if (name.empty() || std::find(names.begin(), names.end(), name) != names.end()) continue;
      names.push_back(std::move(name));
    }
  }
  return names;
}

void WriteSoundBlock(io::Writer& out, const std::vector<std::string>& names, const std::string& folder) {
  std::vector<std::string> safe;
  for (const std::string& name : names) {
    if (io::SafeName(name)) {
      safe.push_back(name);
    } else {
      sys::Ui().MessageBox(
          sys::Tr(kUnsafeSoundNameKey, "声音文件名不是当前实验文件夹中的文件，已跳过：") + name,
          sys::Tr(2, "提示"), sys::Buttons::Ok);
    }
  }
  out.WriteInt32(static_cast<int32_t>(safe.size()));
  for (const std::string& name : safe) {
    out.WriteText(name);
    const std::string path = io::JoinPath(folder, name);
    // A file too large for the block's size field counts as unreadable.
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    const bool fits = !ec && size <= static_cast<uintmax_t>(std::numeric_limits<int32_t>::max());
    const std::optional<std::vector<uint8_t>> data = fits ? io::ReadFile(path) : std::nullopt;
    if (data && data->size() <= static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
      out.WriteInt32(static_cast<int32_t>(data->size()));
      out.WriteBytes(*data);
    } else {
      out.WriteInt32(0);
    }
  }
}

}  // namespace mech

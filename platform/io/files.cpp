#include "platform/io/files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/text/ascii.h"
#include "platform/io/atomic_saves.h"
#include "platform/text/file_errors.h"
#include "platform/text/file_links.h"
#include "platform/text/letter_case.h"

namespace io {
namespace {

std::string program_folder_override;
std::string own_executable_override;

}  // namespace

std::optional<std::vector<uint8_t>> ReadFile(const std::string& path) {
  auto bytes = io::detail::ReadFileBytes(path);
  if (!bytes) return std::nullopt;
  return std::vector<uint8_t>(bytes->begin(), bytes->end());
}

bool WriteFileAtomic(const std::string& path, std::span<const uint8_t> bytes, std::string* error, int new_mode) {
  return io::detail::WriteFileBytesAtomic(path, bytes.data(), bytes.size(), error, new_mode);
}

bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string* error) {
  return io::detail::WriteFileBytesAtomic(path, bytes.data(), bytes.size(), error);
}

bool WriteFileAtomicBy(const std::string& path, const std::function<bool(const WritePiece&)>& produce,
                       std::string* error, int new_mode) {
  return io::detail::WriteFileBytesAtomicBy(path, produce, error, new_mode);
}

bool WriteFilesAtomic(const std::vector<FileToWrite>& files, std::string* error, size_t* failed) {
  std::vector<io::detail::FileToSave> saves;
  for (const FileToWrite& file : files) saves.push_back({file.path, file.produce, file.new_mode});
  return io::detail::WriteFilesBytesAtomic(saves, error, failed);
}

bool AppendFile(const std::string& path, std::span<const uint8_t> bytes) {
  FILE* f = std::fopen(path.c_str(), "ab");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = std::fclose(f) == 0 && ok;
  return ok;
}

std::string UnreadableReason(const std::string& path, int error) {
  // Met on the way to the file: nothing it could be asked of the file tells more.
  if (error == ENOENT) return kFileMissing;
  if (error == ELOOP || error == ENOTDIR || error == ENAMETOOLONG) return text::PathErrorWords(error);
  // From an open that makes nothing, EINVAL is the name itself: one the disk
  // does not take (NTFS and exFAT refuse ":*?\"<>|"), as open's manual says.
  if (error == EINVAL) return text::NameErrorWords(error);
  struct stat st;
  const bool reached = stat(path.c_str(), &st) == 0;
  // A FIFO, a device or a folder would not be read whatever else was met.
  if (error == 0 || (reached && !S_ISREG(st.st_mode))) return text::kNotARegularFile;
  // Refused by the file's own mode when it was reached, else by a folder
  // on the way that may not be entered.
  if (error == EACCES || error == EPERM) return reached ? "没有读取它的权限" : text::PathErrorWords(EACCES);
  return text::FileErrorWords(error);
}

std::string ChangedWhileReadWords(const std::string& how) { return "它在读取时变了，" + how; }

std::string ChangedLengthReason(const std::string& path, uint64_t opened) {
  struct stat now;
  if (stat(path.c_str(), &now) != 0 || static_cast<uint64_t>(now.st_size) == opened) return "";
  return "打开时有 " + std::to_string(opened) + " 字节，现在有 " + std::to_string(now.st_size) + " 字节";
}

bool FileExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::vector<std::string> OtherSpellingsIn(const std::string& folder, const std::string& name) {
  std::vector<std::string> others;
  std::error_code error;
  for (std::filesystem::directory_iterator it(FolderOrCurrent(folder), error), end; !error && it != end;
       it.increment(error)) {
    std::string entry = it->path().filename().string();
    if (entry != name && text::SameAnyCase(entry, name)) others.push_back(std::move(entry));
  }
  std::sort(others.begin(), others.end());
  return others;
}

std::optional<std::string> FindFileAnyCase(const std::string& folder, const std::string& name) {
  const std::string exact = JoinPath(folder, name);
  if (FileExists(exact)) return exact;
  for (const std::string& other : OtherSpellingsIn(folder, name))
    if (FileExists(JoinPath(folder, other))) return JoinPath(folder, other);
  return std::nullopt;
}

bool FolderExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

namespace {

int (*stat_for_tests)(const char* path, struct stat* st) = nullptr;

int LookUp(const std::string& path, struct stat* st) {
  return stat_for_tests ? stat_for_tests(path.c_str(), st) : stat(path.c_str(), st);
}

// Folders above a path that the spellings of its names are followed up
// through: more than any path has.
constexpr int kMostFolders = 256;

bool SameFileAt(const std::string& a, const std::string& b, int depth);

// The name a path leads to once the links on its way and at its end are
// followed, as an open follows them; as given when they lead nowhere.
std::string Followed(const std::string& path) {
  const text::FollowedPath followed = text::FollowLinks(path);
  return followed.error ? path : followed.path;
}

// Whether `a` and `b`, both there, are one entry of one folder spelled
// twice: the names they lead to (a link of another name is the name it
// leads to) differ in letter case alone, Unicode's and not only ASCII's,
// their folders are one (spelled alike or not), and it holds a single entry
// that answers to both. A disk that ignores case finds the one file by
// either name, and some give each spelling an inode of its own (exfat-fuse
// does).
bool OneEntrySpelledTwice(const std::string& a, const std::string& b, int depth) {
  const std::string to_a = Followed(a), to_b = Followed(b);
  const std::string name_a = NameOf(to_a), name_b = NameOf(to_b);
  const auto plain = [](const std::string& name) { return !name.empty() && name != "." && name != ".."; };
  if (!plain(name_a) || !plain(name_b) || !text::SameButForCase(name_a, name_b) || depth > kMostFolders)
    return false;
  const std::string folder = FolderOrCurrent(FolderOf(to_a));
  if (!SameFileAt(folder, FolderOrCurrent(FolderOf(to_b)), depth + 1)) return false;
  const std::string folded = text::FoldCase(name_a);
  int answering = 0;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    if (text::FoldCase(it->path().filename().string()) == folded) ++answering;
  // A folder that may be searched but not listed cannot say whether it
  // holds one entry or two: a name that may be the lesson is taken for it,
  // as a refused name costs a retyping and a lost lesson costs the lesson.
  return error || answering == 1;
}

bool SameFileAt(const std::string& a, const std::string& b, int depth) {
  struct stat sa, sb;
  if (LookUp(a, &sa) != 0 || LookUp(b, &sb) != 0 || sa.st_dev != sb.st_dev) return false;
  return sa.st_ino == sb.st_ino || OneEntrySpelledTwice(a, b, depth);
}

}  // namespace

bool SameFile(const std::string& a, const std::string& b) { return SameFileAt(a, b, 0); }

void LookUpFilesForTests(int (*look_up)(const char* path, struct stat* st)) { stat_for_tests = look_up; }

std::optional<std::string> UnfollowableOutputWords(const std::string& output, int error) {
  // A missing folder is the write's to say, as each command words it.
  if (!error || error == ENOENT) return std::nullopt;
  return "不能写在“" + output + "”上：" + text::PathErrorWords(error) + "。";
}

std::optional<std::string> OutputIsAnInput(const std::string& output, const std::vector<std::string>& inputs) {
  for (const std::string& input : inputs)
    if (SameFile(output, input)) return input;
  return std::nullopt;
}

std::string OutputIsAnInputWords(const std::string& output, const std::string& input, const std::string& what) {
  return "不能写在“" + output + "”上：它就是要读取的" + what + "“" + input + "”，写出会毁掉它。";
}

std::string OutputIsAFolderWords(const std::string& output) {
  return "不能写在“" + output + "”上：它是一个文件夹。";
}

bool OutputsAreOneFile(const std::string& a, const std::string& b) {
  const text::FollowedPath ta = text::FollowLinks(a), tb = text::FollowLinks(b);
  if (ta.error || tb.error) return false;
  if (SameFile(ta.path, tb.path)) return true;
  // Neither there yet, or one of them only: the same name in one folder is
  // the file the first write makes and the second replaces.
  return NameOf(ta.path) == NameOf(tb.path) &&
         SameFile(FolderOrCurrent(FolderOf(ta.path)), FolderOrCurrent(FolderOf(tb.path)));
}

std::string OutputIsAnOutputWords(const std::string& output, const std::string& other, const std::string& what) {
  return "不能写在“" + output + "”上：它就是同时要写出的" + what + "“" + other + "”，写出会毁掉它。";
}

bool RemoveFile(const std::string& path) { return unlink(path.c_str()) == 0; }

std::string FromStoredPath(std::string_view stored) {
  std::string path(stored);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

std::string ToStoredPath(std::string_view path) {
  std::string stored(path);
  for (char& c : stored) {
    if (c == '/') c = '\\';
  }
  return stored;
}

std::optional<std::string> SafeName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return std::nullopt;
  if (name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) return std::nullopt;
  // "C:" and "C:x" name a drive (or a drive's current folder).
  if (name.size() >= 2 && name[1] == ':' &&
      ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'))) {
    return std::nullopt;
  }
  return std::string(name);
}

std::string FolderOf(std::string_view path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {};
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

std::string NameOf(std::string_view path) {
  const size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string FolderOrCurrent(std::string folder) { return folder.empty() ? "." : folder; }

std::string JoinPath(std::string_view a, std::string_view b) {
  if (a.empty()) return std::string(b);
  std::string out(a);
  if (out.back() != '/') out += '/';
  while (!b.empty() && b.front() == '/') b.remove_prefix(1);
  out += b;
  return out;
}

std::string OwnExecutable() {
  if (!own_executable_override.empty()) return own_executable_override;
  std::error_code ec;
  const auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : path.string();
}

void SetOwnExecutableForTests(const std::string& path) { own_executable_override = path; }

std::string ProgramFolder() {
  if (!program_folder_override.empty()) return program_folder_override;
  std::error_code ec;
  const auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(".") : FolderOf(path.string());
}

void SetProgramFolderForTests(const std::string& folder) {
  program_folder_override = folder;
  while (program_folder_override.size() > 1 && program_folder_override.back() == '/') {
    program_folder_override.pop_back();
  }
}

}  // namespace io

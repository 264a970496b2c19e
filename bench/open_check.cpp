// The check an event program's "open" and "play sound" make before a file
// reaches the desktop, on an experiment's folder of 2,000 files of every
// kind a lesson holds (documents, slides, pages, notes, pictures, sounds)
// and of programs and packages (by name, by their first bytes, by their
// execute bit where the name gives no type): each file checked once an iteration, with the desktop's
// type database already read. ...DatabaseRead times reading that database,
// as the first check after its folders change does.
// Each first checks that every file of the folder is taken or refused as
// its kind is.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/io/runnable.h"

namespace {

namespace fs = std::filesystem;
using Kind = io::OpenTarget::Kind;

struct Sample {
  const char* name;
  std::string bytes;
  Kind kind;
  bool executable = false;
};

std::vector<Sample> Samples() {
  const std::string zip = std::string("PK\x03\x04\x14\0\0\0\0\0", 10) + std::string(16, '\0');
  const std::string ole = std::string("\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1", 8) + std::string(504, '\0');
  return {
      {"notes.txt", "牛顿第二定律：F = ma。\n", Kind::kDocument},
      {"lesson.pdf", "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n", Kind::kDocument},
      {"lesson.docx", zip + "[Content_Types].xml", Kind::kDocument},
      {"lesson.odp", zip + "mimetypeapplication/vnd.oasis.opendocument.presentation", Kind::kDocument},
      {"lesson.xls", ole, Kind::kDocument},
      {"page.htm", "<!DOCTYPE html>\n<html><body>实验</body></html>\n", Kind::kDocument},
      {"lesson.rtf", "{\\rtf1\\ansi lesson}", Kind::kDocument, true},  // as an exFAT stick gives it
      {"picture.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), Kind::kDocument},
      {"ring.wav", std::string("RIFF\x24\0\0\0WAVEfmt ", 16), Kind::kDocument},
      {"readings", "1.0 2.0 3.0\n", Kind::kDocument},
      {"run.sh", "echo\n", Kind::kRunnable},
      {"notes2.txt", "#!/bin/sh\necho\n", Kind::kRunnable},
      {"lesson.dat", "!<arch>\ndebian-binary   1342177280  0     0     100644  4         `\n2.0\n", Kind::kRunnable},
      {"lesson", std::string("\xed\xab\xee\xdb\x03\0\0\0", 8) + std::string(90, '\0'), Kind::kRunnable},
      {"tool", "plain words\n", Kind::kRunnable, true},
      {"launcher.txt", "[Desktop Entry]\nExec=sh\n", Kind::kRunnable},
  };
}

constexpr int kCopies = 125;  // 16 kinds: 2,000 files

struct Folder {
  Folder() {
    char pattern[] = "/tmp/torvane-bench-XXXXXX";
    path = mkdtemp(pattern);
    const std::vector<Sample> samples = Samples();
    for (int copy = 0; copy < kCopies; ++copy) {
      for (const Sample& s : samples) {
        const std::string name = std::to_string(copy) + "_" + s.name;
        std::ofstream(path / name, std::ios::binary) << s.bytes;
        if (s.executable) chmod((path / name).c_str(), 0755);
        files.push_back({name, s.kind});
      }
    }
  }
  ~Folder() { fs::remove_all(path); }
  fs::path path;
  std::vector<std::pair<std::string, Kind>> files;
};

// The folder once every file in it was checked as its kind; null (the
// benchmark skipped with the reason) when one was not.
const Folder* Checked(benchmark::State& state) {
  static const Folder folder;
  static const std::string wrong = [] {
    for (const auto& [name, kind] : folder.files) {
      if (io::CheckOpenTarget(name, folder.path.string()).kind != kind) return "wrongly checked: " + name;
    }
    return std::string();
  }();
  if (wrong.empty()) return &folder;
  state.SkipWithError(wrong.c_str());
  return nullptr;
}

void BM_OpenCheck(benchmark::State& state) {
  const Folder* folder = Checked(state);
  if (!folder) return;
  const std::string path = folder->path.string();
  for (auto _ : state) {
    int documents = 0;
    for (const auto& file : folder->files) documents += io::CheckOpenTarget(file.first, path).kind == Kind::kDocument;
    benchmark::DoNotOptimize(documents);
  }
  state.SetItemsProcessed(state.iterations() * int64_t(folder->files.size()));
}

// Each iteration names the database's folders anew (the user's own folder
// changes between two empty ones), so the next check reads it again.
void BM_OpenCheckDatabaseRead(benchmark::State& state) {
  const Folder* folder = Checked(state);
  if (!folder) return;
  const std::string path = folder->path.string();
  const std::string notes = folder->files.front().first;
  const std::string homes[] = {(folder->path / "home_a").string(), (folder->path / "home_b").string()};
  const char* old = std::getenv("XDG_DATA_HOME");
  const std::string kept = old ? old : "";
  int turn = 0;
  for (auto _ : state) {
    setenv("XDG_DATA_HOME", homes[turn ^= 1].c_str(), 1);
    benchmark::DoNotOptimize(io::CheckOpenTarget(notes, path).kind);
  }
  if (old) setenv("XDG_DATA_HOME", kept.c_str(), 1);
  else unsetenv("XDG_DATA_HOME");
}

BENCHMARK(BM_OpenCheck)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCheckDatabaseRead)->Unit(benchmark::kMillisecond);

}  // namespace

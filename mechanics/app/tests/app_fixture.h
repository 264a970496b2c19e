#pragma once
// A main window started in its own program folder, with scripted dialogs.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "mechanics/app/main_form.h"
#include "platform/io/files.h"
#include "platform/sys/interaction.h"
#include "platform/ui/application.h"

struct TempFolder {
  std::filesystem::path path;
  TempFolder() {
    char pattern[] = "/tmp/torvane-app-XXXXXX";
    path = mkdtemp(pattern);
  }
  ~TempFolder() { std::filesystem::remove_all(path); }
  std::string Write(const std::string& name, const std::string& bytes) const {
    std::filesystem::create_directories((path / name).parent_path());
    std::ofstream(path / name, std::ios::binary) << bytes;
    return (path / name).string();
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(path / name); }
};

// Handles events until the condition holds (false after the limit).
inline bool PumpUntil(const std::function<bool()>& done, int limit_ms = 5000) {
  auto start = std::chrono::steady_clock::now();
  while (!done()) {
    if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(limit_ms)) return false;
    ui::Application::Instance()->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

struct MainWindowFixture {
  TempFolder folder;
  sys::ScriptedInteraction scripted;
  sys::ScopedUi scope{&scripted};
  std::unique_ptr<mech::TForm1> form;

  explicit MainWindowFixture(const char* set_txt = "1\r\n") {
    if (set_txt) folder.Write("set.txt", set_txt);
    io::SetProgramFolderForTests(folder.path.string());
  }
  ~MainWindowFixture() {
    form.reset();
    io::SetProgramFolderForTests("");
  }
  // Creates the window and shows it up to its first activation.
  mech::TForm1& Start(const std::string& command_line = "") {
    form = std::make_unique<mech::TForm1>(mech::Edition::Torvane, command_line);
    form->SetWindowState(ui::WindowState::Normal);
    form->SetClientSize(640, 480);
    form->Show();
    PumpUntil([&] { return form->window_activated == 1 || !scripted.messages.empty(); });
    return *form;
  }
};

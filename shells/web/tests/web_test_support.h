#pragma once
// What the web hosts' tests share: the includes, the courseware and pages
// they make, and the fixture of a scripted interaction and a folder.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/mman.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "mechanics/files/compile.h"
#include "mechanics/files/courseware.h"
#include "mechanics/files/element_variables.h"
#include "mechanics/files/experiment_io.h"
#include "mechanics/files/file_limits.h"
#include "mechanics/files/tests/fixture_bytes.h"
#include "mechanics/files/tests/left_out_pictures.h"
#include "mechanics/files/tests/past_bound_lesson.h"
#include "mechanics/files/tests/png_background.h"
#include "mechanics/files/tests/rich_experiment.h"
#include "mechanics/files/web_courseware.h"
#include "mechanics/model/model.h"
#include "mechanics/render/engine_scene_host.h"
#include "mechanics/render/scene_media.h"
#include "mechanics/render/testing/pictures.h"
#include "optics/document/document.h"
#include "optics/scene/annotation.h"
#include "optics/scene/factory.h"
#include "platform/base/byte_digest.h"
#include "platform/base/testing/forged_digest.h"
#include "platform/gfx/tests/bmp_fixture.h"
#include "platform/gfx/tests/gif_fixture.h"
#include "platform/io/files.h"
#include "platform/io/scratch_file.h"
#include "platform/io/testing/shell_word.h"
#include "platform/io/tests/run_command.h"
#include "platform/io/tests/stand_in_program.h"
#include "platform/io/tests/temp_folder.h"
#include "platform/net/loopback_http_server.h"
#include "platform/net/server_socket.h"
#include "platform/sys/interaction.h"
#include "platform/text/cp936.h"
#include "platform/text/percent.h"
#include "platform/ui/application.h"
#include "platform/ui/form_placement.h"
#include "platform/ui/local_loop.h"
#include "platform/ui/testing/pump_until.h"
#include "shells/web/page.h"
#include "shells/web/web_host.h"

#include <QCoreApplication>

namespace web_tests {

using io::testing::ShellWord;

using mech::testing::FileBytes;

using ui::testing::PumpUntil;

using Folder = io::testing::TempFolder;

using io::testing::ReadSourceFile;

// How many pixels of every second row and column differ between two drawings
// of the same size.
inline int ChangedPixels(const gfx::Bitmap& before, const gfx::Bitmap& after) {
  int changed = 0;
  for (int y = 0; y < before.Height(); y += 2)
    for (int x = 0; x < before.Width(); x += 2) changed += before.Pixel(x, y) != after.Pixel(x, y);
  return changed;
}

// A ball moving right at `vx` m/s, exported as courseware NAME.nxp with its
// page NAME.htm.
inline void ExportBall(const Folder& folder, const std::string& name, double vx, bool full_screen = false,
                const std::function<void(mech::Model&)>& adjust = {}, const mech::ExperimentMedia& media = {}) {
  auto m = mech::NewModel();
  m->settings.origin_x = 100;
  m->settings.origin_y = 150;
  mech::S_OBJ& o = m->objects[0];
  o.kind = mech::kBall;
  o.x0 = o.x = 1;
  o.y0 = o.y = 1;
  o.vx0 = o.vx = vx;
  o.r = 0.08;
  o.m0 = o.m = 1;
  o.enable = o.visible = 1;
  o.red = 255;
  o.name = name;
  o.pic_left = o.pic_top = -8;
  o.pic_right = o.pic_bottom = 8;
  mech::SUB_STRUCT a;
  a.kind = mech::kMovingObject;
  a.enable = a.visible = 1;
  a.name = o.name;
  m->registry.Add(a);
  m->settings.use_gravity = 0;
  m->settings.scale = 0.01;
  if (adjust) adjust(*m);
  mech::CoursewareSettings settings;
  settings.full_screen = full_screen;
  ASSERT_TRUE(mech::ExportCourseware(*m, media, settings, (folder.path / (name + ".nxp")).string(), ""));
}

// An optics courseware: an example document closed by its trailer.
inline std::string OpticsCourseware(const std::string& example) {
  const std::string exo = ReadSourceFile("examples/optics/" + example);
  const std::vector<uint8_t> bound =
      optics::BindDocument({}, std::vector<uint8_t>(exo.begin(), exo.end()));
  return std::string(bound.begin(), bound.end());
}

struct WebFixture {
  sys::ScriptedInteraction scripted;
  sys::ScopedUi scope{&scripted};
  Folder folder;
};

// A page of objects of one kind, object i naming names[i] (below).
inline std::string PageNaming(const char* kind, const std::vector<std::string>& names);

// A page of objects, object i of the kind objects[i].first putting the
// page's address and then objects[i].second into its control.
inline std::string PageOf(const std::vector<std::pair<const char*, std::string>>& objects) {
  std::string page = "<html>\n", script = "<script>\n";
  for (size_t i = 0; i < objects.size(); ++i) {
    const std::string id = "c" + std::to_string(i);
    page += "<object id=" + id + " classid=\"clsid:" + objects[i].first + "\"></object>\n";
    script += id + ".caption=location.href\n" + id + ".filename=\"" + objects[i].second + "\"\n";
  }
  return page + script + "</script></html>\n";
}

// A page of objects of one kind, object i naming names[i].
inline std::string PageNaming(const char* kind, const std::vector<std::string>& names) {
  std::vector<std::pair<const char*, std::string>> objects;
  for (const std::string& name : names) objects.emplace_back(kind, name);
  return PageOf(objects);
}

// A server that takes a request and never answers, and sees its
// connection closed.
struct SilentServer {
  net::ServerSocket socket;
  bool asked = false, closed = false;
  SilentServer() {
    socket.on_read = [this] {
      socket.ReceiveAll();
      asked = true;
    };
    socket.on_peer_closed = [this] { closed = true; };
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(socket.Port()) + "/" + path; }
};

// True once the page shows its courseware (or says something).
inline bool PlaysOrSays(shells::TWebPageForm& form, const sys::ScriptedInteraction& ui) {
  return PumpUntil([&] {
    if (!ui.messages.empty()) return true;
    if (!form.mechanics_controls.empty()) return form.mechanics_controls[0]->model->edit.scene_ready == 1;
    return !form.optics_controls.empty() && form.optics_controls[0]->scene->Objects.size() > 1;
  });
}

}  // namespace web_tests

// The shipped examples: made by our writer from the builders, opened and
// re-saved byte for byte, and run: each moves as its physics says.
//
// TORVANE_WRITE_EXAMPLES=1 rewrites examples/*.exp from the builders.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>

#include "mechanics/files/experiment_file.h"
#include "mechanics/files/experiment_io.h"
#include "mechanics/files/tests/example_experiments.h"
#include "mechanics/model/integrator.h"
#include "mechanics/model/model.h"
#include "mechanics/model/run_control.h"
#include "mechanics/model/tick.h"
#include "platform/io/files.h"
#include "platform/io/tests/temp_folder.h"
#include "platform/sys/interaction.h"

namespace mech {
namespace {

constexpr double kG = 9.8;
constexpr double kTick = 100 * 0.0005;  // sub-steps per tick times the sub-step

std::string ExamplePath(const char* file) {
  return io::JoinPath(io::JoinPath(io::testing::SourceFolder(), "examples"), file);
}

std::vector<uint8_t> Generated(const examples::Example& e) {
  auto model = NewModel();
  e.build(*model);
  ExperimentMedia media;
  return WriteExperiment(*model, media);
}

TEST(Examples, CommittedFilesAreWhatTheBuildersMake) {
  const bool write = std::getenv("TORVANE_WRITE_EXAMPLES") != nullptr;
  for (const examples::Example& e : examples::Examples()) {
    const std::vector<uint8_t> bytes = Generated(e);
    if (write) {
      ASSERT_TRUE(io::WriteFileAtomic(ExamplePath(e.file), bytes)) << e.file;
    }
    const auto committed = io::ReadFile(ExamplePath(e.file));
    ASSERT_TRUE(committed) << e.file;
    EXPECT_EQ(*committed, bytes) << e.file << " is out of date: rerun with TORVANE_WRITE_EXAMPLES=1";
  }
}

struct Opened {
  std::unique_ptr<Model> model;
  ExperimentMedia media;
};

Opened Open(const char* file) {
  Opened o;
  const OpenResult r = LoadExperiment(ExamplePath(file), nullptr, o.model, o.media);
  EXPECT_TRUE(r.Ok()) << file << ": " << r.detail;
  return o;
}

TEST(Examples, OpenAndResaveByteForByte) {
  for (const examples::Example& e : examples::Examples()) {
    sys::ScriptedInteraction ui;
    sys::ScopedUi scoped(&ui);
    Opened o = Open(e.file);
    ASSERT_TRUE(o.model) << e.file;
    EXPECT_EQ(WriteExperiment(*o.model, o.media), *io::ReadFile(ExamplePath(e.file))) << e.file;
    EXPECT_TRUE(ui.messages.empty()) << e.file;
    // Every example explains itself in a note, and its elements are registered.
    EXPECT_FALSE(o.model->notes[0].text.empty()) << e.file;
    for (ElementTableBase* t : o.model->ElementTablesInFileOrder())
      for (int i = 0; i < t->Count(); ++i) EXPECT_TRUE(o.model->ElementEnabled(t->Kind(), i)) << e.file;
  }
}

// A string, rope or rod stores the length the editor derives from its ends
// (through its pulleys): any edit derives it again, and a file that states
// another one reads as modified after the first drag.
TEST(Examples, LinksStoreTheLengthOfTheirGeometry) {
  for (const examples::Example& e : examples::Examples()) {
    Opened o = Open(e.file);
    ASSERT_TRUE(o.model) << e.file;
    Model& m = *o.model;
    const std::vector<uint8_t> stored = WriteExperiment(m, o.media);
    m.RefreshHangingLengths();
    EXPECT_TRUE(WriteExperiment(m, o.media) == stored) << e.file << ": a link's stored length is not its geometry's";
  }
}

// The writer stores the drawn ball's rectangle about its centre, as the
// object dialog leaves it; a file that stores an empty or inverted one for a
// drawn ball gets it on open, while pictures and sound rectangles are kept.
TEST(Examples, DrawnBallsHaveTheirPictureRectangleAboutTheCentre) {
  for (const examples::Example& e : examples::Examples()) {
    auto model = NewModel();
    e.build(*model);
    for (int i = 0; i < kMaxMovingObjects && model->objects[i].kind != 0; ++i) {
      const S_OBJ& o = model->objects[i];
      EXPECT_EQ(o.pic_left, -o.pixel_r) << e.file;
      EXPECT_EQ(o.pic_bottom, o.pixel_r) << e.file;
      EXPECT_EQ(o.screen_x, ScreenX(model->settings, o.x0)) << e.file;
      EXPECT_EQ(o.screen_y, ScreenY(model->settings, o.y0)) << e.file;
    }
  }
  auto model = NewModel();
  examples::Examples()[0].build(*model);
  S_OBJ base = model->objects[0];
  base.pixel_r = 9;
  struct Case {
    int has_picture, left, top, right, bottom, pixel_r;
    int want_left, want_bottom;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 0, 9, -9, 9},        // all zero, as older examples stored
      {0, 5, -5, -5, 5, 9, -9, 9},      // inverted
      {0, 0, 0, 0, 0, 0, -9, 9},        // no pixel radius either: from r / scale
      {0, -12, -12, 12, 12, 9, -12, 12},  // a proper rectangle is kept
      {1, 0, 0, 0, 0, 9, 0, 0},         // a picture places itself
  };
  const std::string path = io::testing::PrivateTempDir() + "degenerate.exp";
  for (const Case& c : cases) {
    S_OBJ& o = model->objects[0];
    o = base;
    o.has_picture = c.has_picture;
    o.pic_left = c.left, o.pic_top = c.top, o.pic_right = c.right, o.pic_bottom = c.bottom;
    o.pixel_r = c.pixel_r;
    ExperimentMedia media;
    ASSERT_TRUE(io::WriteFileAtomic(path, WriteExperiment(*model, media)));
    std::unique_ptr<Model> opened;
    ASSERT_TRUE(LoadExperiment(path, nullptr, opened, media).Ok());
    const S_OBJ& got = opened->objects[0];
    EXPECT_EQ(got.pic_left, c.want_left) << c.left;
    EXPECT_EQ(got.pic_top, c.want_left) << c.left;
    EXPECT_EQ(got.pic_right, c.want_bottom) << c.left;
    EXPECT_EQ(got.pic_bottom, c.want_bottom) << c.left;
  }
}

class Host : public EngineHost {
 public:
  explicit Host(Model& m) : m_(m) {}
  void prepar_obj() override {
    SetKindPresentSwitches(m_);
    PutObjectsAtInitialState(m_);
  }

 private:
  Model& m_;
};

struct Physics {
  const char* file;
  int ticks;
  std::function<void(const Model&)> check;
};

TEST(Examples, RunAsTheirPhysicsSays) {
  const Physics cases[] = {
      {"free_fall.exp", 16,
       [](const Model& m) {  // t = 0.8 s, before it reaches the ground
         EXPECT_NEAR(m.objects[0].y, 4.5 - kG / 2 * 0.64, 0.01);
         EXPECT_NEAR(m.objects[0].vy, -kG * 0.8, 0.01);
         EXPECT_NEAR(m.objects[0].x, 1, 1e-12);
       }},
      {"projectile.exp", 20,
       [](const Model& m) {
         EXPECT_NEAR(m.objects[0].x, 6, 1e-6);
         EXPECT_NEAR(m.objects[0].y, 1 + 6 - kG / 2, 0.01);
         EXPECT_NEAR(m.objects[0].vy, 6 - kG, 0.01);
       }},
      {"spring_oscillator.exp", 10,
       [](const Model& m) {  // y = y_eq - A cos(wt) about the stretched equilibrium
         const double w = std::sqrt(20 / 0.5), y_eq = 4 - 2 - 0.5 * kG / 20, a = y_eq - 1.5;
         EXPECT_NEAR(m.objects[0].y, y_eq - a * std::cos(w * 0.5), 0.01);
       }},
      {"rod_pendulum.exp", 28,
       [](const Model& m) {  // near the far turning point, the rod's length kept
         const double l = 2, theta0 = 10 * examples::kPi / 180;
         const double period = 2 * examples::kPi * std::sqrt(l / kG) * (1 + theta0 * theta0 / 16);
         const double theta = theta0 * std::cos(2 * examples::kPi * 1.4 / period);
         EXPECT_NEAR(m.objects[0].x, l * std::sin(theta), 0.01);
         EXPECT_NEAR(std::hypot(m.objects[0].x, m.objects[0].y - 3), l, 1e-3);
       }},
      {"atwood_machine.exp", 10,
       [](const Model& m) {  // a = g/3 for 2 kg against 1 kg
         const double drop = kG / 3 * 0.5 * 0.5 / 2;
         EXPECT_NEAR(m.objects[0].y, 1.5 - drop, 0.005);
         EXPECT_NEAR(m.objects[1].y, drop, 0.005);
       }},
      {"planet_orbit.exp", 40,
       [](const Model& m) {  // a circle of radius 2 at angular speed v/r
         const double r = 2, v = std::sqrt(m.settings.G * 1.5e11 / r), phi = v * 2.0 / r;
         EXPECT_NEAR(std::hypot(m.objects[0].x, m.objects[0].y), r, 0.01);
         EXPECT_NEAR(m.objects[0].x, r * std::cos(phi), 0.02);
         EXPECT_NEAR(m.objects[0].y, r * std::sin(phi), 0.02);
       }},
      {"charge_in_magnetic_field.exp", 30,
       [](const Model& m) {  // r = mv/(qB) = 1.5 m about the origin, angular speed qB/m = 1
         const S_OBJ& o = m.objects[0];
         EXPECT_NEAR(std::hypot(o.vx, o.vy), 1.5, 1e-3);
         EXPECT_NEAR(o.x, 1.5 * std::sin(1.5), 0.01);
         EXPECT_NEAR(o.y, -1.5 * std::cos(1.5), 0.01);
       }},
      {"ball_on_track.exp", 10,
       [](const Model& m) {  // down the smooth incline with g sin(theta)
         const double len = std::sqrt(13.0), dx = 3 / len, dy = -2 / len;
         const S_OBJ& o = m.objects[0];
         const double along = o.x * dx + (o.y - 2) * dy;
         EXPECT_NEAR(along - 0.3, kG * (2 / len) * 0.5 * 0.5 / 2, 0.01);
         EXPECT_NEAR(std::fabs(o.x * 2 + (o.y - 2) * 3) / len, 0.1, 1e-3);  // touching the line
       }},
  };
  for (const Physics& c : cases) {
    sys::ScriptedInteraction ui;
    sys::ScopedUi scoped(&ui);
    Opened o = Open(c.file);
    ASSERT_TRUE(o.model) << c.file;
    Model& m = *o.model;
    Host host(m);
    ASSERT_TRUE(SpeedButton1Click(m, host)) << c.file;
    for (int i = 0; i < c.ticks; ++i) Timing(m, host);
    ASSERT_EQ(m.engine.engine_running, 1) << c.file;
    EXPECT_NEAR(m.settings.t, c.ticks * kTick, 1e-9) << c.file;
    SCOPED_TRACE(c.file);
    c.check(m);
  }
}

// What a class watching each example for ten seconds sees, against its note:
// the closed form where the note gives one, and the described behaviour
// (lands and stays, rolls on, stops at the board, stays in view).
struct Watched {
  const char* file;
  // Called after every tick with the tick's number (t = tick * 0.05 s).
  std::function<void(const Model&, int)> each;
  std::function<void(const Model&)> end;
};

// The ball stays inside the 640 x 480 scene the examples are laid out for.
void ExpectInView(const Model& m, int i) {
  const S_OBJ& o = m.objects[i];
  EXPECT_GE(ScreenX(m.settings, o.x) - o.pixel_r, 0) << o.name;
  EXPECT_LE(ScreenX(m.settings, o.x) + o.pixel_r, 640) << o.name;
  EXPECT_GE(ScreenY(m.settings, o.y) - o.pixel_r, 0) << o.name;
  EXPECT_LE(ScreenY(m.settings, o.y) + o.pixel_r, 480) << o.name;
}

TEST(Examples, ShowWhatTheirNotesSayForTenSeconds) {
  constexpr int kWatchTicks = 200;  // 10 s
  const double pi = examples::kPi;
  std::vector<double> strobe_y;  // free fall: the ball at each strobe instant
  double landed_vx = 0;
  const Watched cases[] = {
      {"free_fall.exp",
       [&](const Model& m, int tick) {
         const double t = tick * kTick, y = m.objects[0].y;
         if (t < 0.94) {
           EXPECT_NEAR(y, 4.5 - kG / 2 * t * t, 0.005) << t;
         } else if (t > 0.96) {
           EXPECT_NEAR(y, 0.1, 1e-3) << "lands and stays, t = " << t;
         }
         if (tick % 4 == 0) strobe_y.push_back(y);
       },
       [&](const Model& m) {
         // Paused at 1 s with the ball at rest on the ground.
         EXPECT_EQ(m.engine.engine_running, 0);
         EXPECT_EQ(m.engine.snapshot_held, 1);
         EXPECT_NEAR(m.settings.t, 1.0, 1e-9);
         // Displacements in 0.2 s from rest: 1:3:5:7.
         strobe_y.insert(strobe_y.begin(), 4.5);  // the image at the start
         ASSERT_EQ(strobe_y.size(), 6u);         // 0, 0.2, ... 1 s
         const double first = strobe_y[0] - strobe_y[1];
         for (int k = 1; k <= 4; ++k)
           EXPECT_NEAR((strobe_y[k - 1] - strobe_y[k]) / first, 2 * k - 1, 0.01) << k;
         // One label line (15 px) per strobe image, and the images at least
         // that far apart, so no label covers another.
         int label_switches = 0;
         for (int sw : {kStrobeTime, kStrobeX, kStrobeY, kStrobeVx, kStrobeVy, kStrobeSpeed, kStrobeVDeg,
                        kStrobeAx, kStrobeAy, kStrobeAccel, kStrobeADeg})
           label_switches += m.objects[0].strobe_show[sw];
         EXPECT_EQ(label_switches, 1);
         int previous = ScreenY(m.settings, strobe_y[0]);
         for (size_t k = 1; k < strobe_y.size(); ++k) {
           const int Y = ScreenY(m.settings, strobe_y[k]);
           EXPECT_GE(Y - previous, 15) << "image " << k;
           previous = Y;
         }
         ExpectInView(m, 0);
       }},
      {"projectile.exp",
       [&](const Model& m, int tick) {
         const double t = tick * kTick, land = (6 + std::sqrt(36 + 2 * kG * 0.85)) / kG;
         const S_OBJ& o = m.objects[0];
         if (t < land) {
           EXPECT_NEAR(o.x, 6 * t, 1e-6);
           EXPECT_NEAR(o.y, 1 + 6 * t - kG / 2 * t * t, 0.01) << t;
         } else if (t > land + kTick) {
           EXPECT_NEAR(o.y, 0.15, 2e-3) << "no bounce, t = " << t;
           if (o.x < 13.8) {
             EXPECT_NEAR(o.vx, 6, 1e-9) << "slides on, t = " << t;
           }
         }
         ExpectInView(m, 0);
       },
       [](const Model& m) {
         EXPECT_NEAR(m.objects[0].x, 14 - 0.15, 5e-3);  // at the board, at rest
         EXPECT_EQ(m.objects[0].vx, 0);
       }},
      {"ball_on_track.exp",
       [&](const Model& m, int tick) {
         const double t = tick * kTick, len = std::sqrt(13.0), sin_a = 2 / len;
         const S_OBJ& o = m.objects[0];
         const double foot = std::sqrt(2 * (len - 0.3) / (kG * sin_a));  // about when it meets the floor
         if (t < foot - 0.1) {
           const double along = o.x * 3 / len - (o.y - 2) * 2 / len;
           EXPECT_NEAR(along - 0.3, kG * sin_a * t * t / 2, 0.01) << t;
         } else if (t > foot + 0.1) {
           EXPECT_NEAR(o.y, 0.1, 1e-3) << "rolls on without a bounce, t = " << t;
           if (o.x < 5.3) {
             if (landed_vx == 0) landed_vx = o.vx;
             EXPECT_NEAR(o.vx, landed_vx, 1e-9) << "uniform, t = " << t;
           }
         }
         ExpectInView(m, 0);
       },
       [&](const Model& m) {
         EXPECT_GT(landed_vx, 4);
         EXPECT_NEAR(m.objects[0].x, 5.5 - 0.1, 5e-3);  // stopped by the board
         EXPECT_EQ(m.objects[0].vx, 0);
       }},
      {"atwood_machine.exp",
       [](const Model& m, int tick) {
         const double t = tick * kTick, a = kG / 3;
         if (a * t * t / 2 < 1.85) {
           EXPECT_NEAR(m.objects[0].y, 1.5 - a * t * t / 2, 0.005) << t;
           EXPECT_NEAR(m.objects[1].y, a * t * t / 2, 0.005) << t;
         }
         ExpectInView(m, 0);
         ExpectInView(m, 1);
       },
       [](const Model& m) {  // held where the light body met its pulley
         EXPECT_NEAR(m.objects[1].y, 2 - 0.1, 0.01);
         EXPECT_NEAR(m.objects[0].y, -0.4, 0.02);
       }},
      {"spring_oscillator.exp",
       [](const Model& m, int tick) {
         const double t = tick * kTick, w = std::sqrt(20 / 0.5), y_eq = 4 - 2 - 0.5 * kG / 20;
         EXPECT_NEAR(m.objects[0].y, y_eq - (y_eq - 1.5) * std::cos(w * t), 0.01) << t;
         ExpectInView(m, 0);
       },
       nullptr},
      {"rod_pendulum.exp",
       [&](const Model& m, int tick) {
         const double t = tick * kTick, l = 2, theta0 = 10 * pi / 180;
         const double period = 2 * pi * std::sqrt(l / kG) * (1 + theta0 * theta0 / 16);
         const S_OBJ& o = m.objects[0];
         EXPECT_NEAR(o.x, l * std::sin(theta0 * std::cos(2 * pi * t / period)), 0.01) << t;
         EXPECT_NEAR(std::hypot(o.x, o.y - 3), l, 1e-3);
         ExpectInView(m, 0);
       },
       nullptr},
      {"planet_orbit.exp",
       [](const Model& m, int tick) {
         const double t = tick * kTick, r = 2, phi = std::sqrt(m.settings.G * 1.5e11 / r) * t / r;
         const S_OBJ& o = m.objects[0];
         EXPECT_NEAR(std::hypot(o.x, o.y), r, 0.01) << t;
         EXPECT_NEAR(o.x, r * std::cos(phi), 0.03) << t;
         EXPECT_NEAR(o.y, r * std::sin(phi), 0.03) << t;
         ExpectInView(m, 0);
       },
       nullptr},
      {"charge_in_magnetic_field.exp",
       [](const Model& m, int tick) {
         const double t = tick * kTick;
         const S_OBJ& o = m.objects[0];
         EXPECT_NEAR(std::hypot(o.vx, o.vy), 1.5, 1e-3);
         EXPECT_NEAR(o.x, 1.5 * std::sin(t), 0.01) << t;
         EXPECT_NEAR(o.y, -1.5 * std::cos(t), 0.01) << t;
         ExpectInView(m, 0);
       },
       nullptr},
  };
  for (const Watched& c : cases) {
    SCOPED_TRACE(c.file);
    sys::ScriptedInteraction ui;
    sys::ScopedUi scoped(&ui);
    Opened o = Open(c.file);
    ASSERT_TRUE(o.model);
    Model& m = *o.model;
    Host host(m);
    ASSERT_TRUE(SpeedButton1Click(m, host));
    for (int tick = 1; tick <= kWatchTicks && m.engine.engine_running == 1; ++tick) {
      Timing(m, host);
      c.each(m, tick);
    }
    if (c.end) c.end(m);
    EXPECT_TRUE(ui.messages.empty()) << ui.messages[0].text;
  }
}

}  // namespace
}  // namespace mech

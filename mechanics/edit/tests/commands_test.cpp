// Copy, cut, paste, delete and properties against the model; the release
// that commits a drag, the seating on tracks and the double-click.
#include <cmath>

#include "mechanics/edit/tests/editor_fixture.h"
#include "mechanics/files/element_variables.h"
#include "mechanics/files/experiment_file.h"
#include "mechanics/files/experiment_media.h"
#include "mechanics/files/picture_budget.h"
#include "platform/gfx/tests/bmp_fixture.h"
#include "platform/gfx/tests/gif_fixture.h"

namespace mech::edit::test {
namespace {

using Commands = EditorFixture;

// Writes the two selection fields directly, so no press or hit test takes part in what a command
// then works on. Kind 0 with index -1 stands for nothing selected.
void Select(Model& m, int kind, int index) {
  m.edit.selected_kind = kind;
  m.edit.current_element = index;
}

TEST_F(Commands, TwoPastesTakeTheNextFreeNamesAndBecomeTheSelection) {
  Tool(kPointCharge);
  Click(100, 100);
  Tool(kPointCharge);
  Click(200, 100);
  // A name the counter would give next, taken by hand.
  m().point_charges.Name(1) = "点电荷3";
  // The registry keeps its own copy of the name, so the lookup still has to use the old name even
  // though the table was changed on the line before.
  m().registry.Edit(m().FindObjectByName("点电荷2")).name = "点电荷3";
  Select(m(), kPointCharge, 0);
  editor.Copy();
  // Pixel (300, 250) is world ((300 - 400) * 0.01, (300 - 250) * 0.01) = (-1, 0.5), the position
  // checked below.
  m().edit.mouse_x = 300, m().edit.mouse_y = 250;
  ASSERT_TRUE(editor.Paste());
  ASSERT_TRUE(editor.Paste());
  // After two creations the counter would give 3 next. That name is taken, so the first paste
  // moves on to 4 and the second to 5.
  EXPECT_EQ(m().point_charges.Name(2), "点电荷4");
  EXPECT_EQ(m().point_charges.Name(3), "点电荷5");
  EXPECT_DOUBLE_EQ(m().point_charges.rec[3].x, -1.0);
  EXPECT_DOUBLE_EQ(m().point_charges.rec[3].y, 0.5);
  EXPECT_EQ(m().edit.selected_kind, kPointCharge);
  EXPECT_EQ(m().edit.current_element, 3);
  EXPECT_GE(m().FindObjectByName("点电荷5"), 0);
  // A paste has to make the full set of variables for its kind under the new name, not just the
  // record and the registry entry.
  EXPECT_EQ(VariablesOf("点电荷5").size(), ElementVariableRows(kPointCharge).size());
}

// A pasted moving object carries its own copy of the picture, its GIF
// animation and the frame it was at, and is saved and read back with them,
// whatever becomes of the object it was copied from.
TEST_F(Commands, APastedObjectCarriesItsOwnPictureAndAnimation) {
  ExperimentMedia media;
  // This is the only link the test makes between the editor and the stored picture bytes; the
  // checks on media.objects[1] and [2] depend on it.
  m().slot_listener = &media;
  const std::vector<uint8_t> gif_bytes = gfx::MakeGif({{{0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3}, 10},
                                                        {{3, 3, 3, 3, 2, 2, 2, 2, 1, 1, 1, 1, 0, 0, 0, 0}, 20}});
  const int i = Object(kBall, 100, 100);
  S_OBJ& o = m().objects[i];
  o.has_picture = 1;
  o.picture_file = "spin.gif";
  auto gif = std::make_unique<gfx::GifImage>();
  ASSERT_TRUE(gif->LoadFromBytes(gif_bytes));
  // The frame has to be taken before the next line, because the move leaves gif null.
  surfaces.obj_bitmap[i] = gif->Frame(0);
  surfaces.obj_gif[i] = std::move(gif);
  // Frame 1 and clock 1234 are both non-zero, so a paste that started the animation over from zero
  // would fail the checks below.
  surfaces.gif_frame[i] = 1;
  surfaces.gif_clock[i] = 1234;
  media.objects[i] = {surfaces.obj_bitmap[i].ToBmpBytes(), gif_bytes};
  // A copy by value, because media.objects[i] is emptied before the pastes and could no longer
  // serve for comparison.
  const ObjectPicture stored = media.objects[i];
  Select(m(), kMovingObject, i);
  editor.Copy();
  // The source loses its pictures after the copy.
  surfaces.obj_gif[i].reset();
  media.objects[i] = {};
  m().edit.mouse_x = 500, m().edit.mouse_y = 300;
  ASSERT_TRUE(editor.Paste());
  ASSERT_TRUE(editor.Paste());
  // The source is the first object and sits in slot 0, so the two pastes land in slots 1 and 2.
  for (int n : {1, 2}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(m().objects[n].picture_file, "spin.gif");
    EXPECT_EQ(media.objects[n].bitmap, stored.bitmap);
    EXPECT_EQ(media.objects[n].gif, gif_bytes);
    ASSERT_TRUE(surfaces.obj_gif[n]);
    EXPECT_EQ(surfaces.obj_gif[n]->FrameCount(), 2);
    EXPECT_EQ(surfaces.gif_frame[n], 1);
    EXPECT_EQ(surfaces.gif_clock[n], 1234u);
  }
  // Both pastes come from one copy, yet each must hold its own decoded GIF rather than share one
  // with the other.
  EXPECT_NE(surfaces.obj_gif[1].get(), surfaces.obj_gif[2].get());
  // Saved and read back, both pastes keep the picture and the animation.
  const std::vector<uint8_t> file = WriteExperiment(m(), media);
  // Reading into a fresh model and fresh media means that whatever is found there can only have
  // come from the written bytes.
  auto back = NewModel();
  ExperimentMedia back_media;
  ReadExperiment5(file, *back, back_media);
  for (int n : {1, 2}) {
    EXPECT_EQ(back->objects[n].picture_file, "spin.gif");
    EXPECT_EQ(back_media.objects[n].gif, gif_bytes);
    EXPECT_EQ(back_media.objects[n].bitmap, stored.bitmap);
  }
}

// A pasted copy's pictures count again: a paste that would take the
// experiment past what its reader opens is refused and makes nothing.
TEST_F(Commands, APasteWhosePicturesTheFileCouldNotHoldIsRefused) {
  ExperimentMedia media;
  m().slot_listener = &media;
  const int i = Object(kBall, 100, 100);
  m().objects[i].has_picture = 1;
  m().objects[i].picture_file = "face.bmp";
  // Two of them are exactly what a reader opens.
  const int32_t rows = static_cast<int32_t>(kMaxPicturePixels / 2 / 1000);
  // The limit is 40 million pixels, so rows is 20000 and the picture counts 1000 * 20000 = 20
  // million. The source and one paste together reach the limit exactly.
  media.objects[i].bitmap = gfx::ClaimingBmp(1000, rows);
  Select(m(), kMovingObject, i);
  editor.Copy();
  m().edit.mouse_x = 500, m().edit.mouse_y = 300;
  // This paste brings the total to exactly 40 million and must still pass: the limit itself is
  // allowed, only going past it is refused.
  ASSERT_TRUE(editor.Paste());
  // Taken after the paste that succeeds, so that any variable or registry entry left by the
  // refused one shows up as a difference.
  const int variables = m().variables.count, entries = m().registry.Count();
  EXPECT_FALSE(editor.Paste());
  ASSERT_EQ(ui.messages.size(), 1u);
  // The message counts in units of ten thousand: 4000 万 is 40 million. The other pictures already
  // fill that, 20 million from the source and 20 million from the first paste.
  EXPECT_EQ(ui.messages[0].text,
            "不能粘贴这个运动对象，实验中所有图片合计不能超过 4000 万像素。\n"
            "这个运动对象的图片有 2000 万像素，实验中的其他图片已有 4000 万像素。");
  EXPECT_EQ(ui.messages[0].title, "提示");
  EXPECT_EQ(m().MovingObjectCount(), 2);
  // Slot 2 is where the refused paste would have gone. Nothing may be left in the media for an
  // object that does not exist.
  EXPECT_TRUE(media.objects[2].bitmap.empty());
  EXPECT_EQ(m().variables.count, variables);
  EXPECT_EQ(m().registry.Count(), entries);
  auto back = NewModel();
  ExperimentMedia read;
  ReadExperiment5(WriteExperiment(m(), media), *back, read);
  // What the refusal left behind still opens, at exactly the limit.
  EXPECT_EQ(PicturePixels(*back, read), kMaxPicturePixels);
}

TEST_F(Commands, AFullTableRefusesThePasteAndChangesNothing) {
  // Nineteen records fill the table, so the paste below asks for a twentieth.
  for (int i = 0; i < 19; ++i) {
    Tool(kPointCharge);
    Click(20 + 30 * i, 100);
  }
  Select(m(), kPointCharge, 0);
  editor.Copy();
  const int variables = m().variables.count, entries = m().registry.Count();
  // A refused paste must not use up a number, whereas a creation cancelled in its dialog does.
  const int counter = m().point_charges.name_counter;
  EXPECT_FALSE(editor.Paste());
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "实验室中的这种元件已经用完了。");
  EXPECT_EQ(m().point_charges.Count(), 19);
  EXPECT_EQ(m().variables.count, variables);
  EXPECT_EQ(m().registry.Count(), entries);
  EXPECT_EQ(m().point_charges.name_counter, counter);
}

TEST_F(Commands, PastedRegionsAndTracksAreCentredOnThePastePoint) {
  Tool(kElectricField);
  Click(100, 100);
  Click(300, 200);  // 2 m wide, 1 m high
  Tool(kStraightTrack);
  Click(100, 500);
  // The track runs from (-3, -2) to (-1, -1), 2 m across and 1 m up. Centred on (1, 0) its ends
  // become (0, -0.5) and (2, 0.5).
  Click(300, 400);
  m().edit.mouse_x = 500, m().edit.mouse_y = 300;  // world (1, 0)
  Select(m(), kElectricField, 0);
  editor.Copy();
  editor.Paste();
  const ElectricField& f = m().electric_fields.rec[1];
  // Half of the 2 m width and half of the 1 m height go to each side of (1, 0), giving 0 to 2 and
  // -0.5 to 0.5.
  EXPECT_NEAR(f.left, 0, 1e-12);
  EXPECT_NEAR(f.right, 2, 1e-12);
  EXPECT_NEAR(f.bottom, -0.5, 1e-12);
  EXPECT_NEAR(f.top, 0.5, 1e-12);
  Select(m(), kStraightTrack, 0);
  editor.Copy();
  editor.Paste();
  const StraightTrack& t = m().straight_tracks.rec[1];
  EXPECT_NEAR((t.x1 + t.x2) / 2, 1, 1e-12);
  EXPECT_NEAR((t.y1 + t.y2) / 2, 0, 1e-12);
  EXPECT_NEAR(t.x2 - t.x1, 2, 1e-12);
  EXPECT_NEAR(t.y2 - t.y1, 1, 1e-12);
  // Moving the track changes the constant of its line, so the paste has to work it out again.
  // Recomputing it on a copy shows that the stored value belongs to the new ends.
  StraightTrack expected = t;
  UpdateTrackLine(expected);
  EXPECT_DOUBLE_EQ(t.c, expected.c);
}

TEST_F(Commands, DeleteRemovesExactlyTheElementsVariables) {
  Tool(kElectricField);
  Click(100, 100);
  Click(150, 150);
  Tool(kElectricField);
  Click(200, 100);
  Click(250, 150);
  // Name the first 电场2's look-alike: 电场21.
  m().electric_fields.Name(0) = "电场21";
  m().registry.Edit(m().FindObjectByName("电场1")).name = "电场21";
  // An element's name stands in the table, in the registry and at the front of its variables'
  // names, so renaming by hand has to change all three. 电场21 begins with 电场2, so a delete that
  // matched by prefix would take its variables too.
  m().variables.rename_bl_owner("电场1", "电场21");
  ASSERT_FALSE(VariablesOf("电场21").empty());
  Select(m(), kElectricField, 1);
  // The queued answer serves the first question only; the second Delete finds the queue empty and
  // goes through.
  ui.answers.push_back(sys::kCancel);
  EXPECT_FALSE(editor.Delete());
  EXPECT_EQ(ui.messages.back().text, "确定删除选定的匀强电场？");
  EXPECT_EQ(m().electric_fields.Count(), 2);
  // A cancelled delete keeps the selection, which lets the next call work on the same field
  // without another Select.
  EXPECT_EQ(m().edit.selected_kind, kElectricField);
  EXPECT_TRUE(editor.Delete());
  EXPECT_EQ(m().electric_fields.Count(), 1);
  EXPECT_EQ(m().edit.selected_kind, 0);
  EXPECT_TRUE(VariablesOf("电场2").empty());
  // Goes through every variable that is left and compares the owner part of its name, so nothing
  // of 电场2 can remain unnoticed.
  for (int i = 0; i < m().variables.count; ++i) EXPECT_NE(SplitVarName(m().variables[i].name, 0), "电场2");
  EXPECT_EQ(VariablesOf("电场21").size(), ElementVariableRows(kElectricField).size());
  EXPECT_EQ(m().FindObjectByName("电场2"), -1);
}

// The elements that go without a question: a measurement (with its
// variable), a curve object and a note. With nothing selected the command
// deletes nothing and asks nothing either.
TEST_F(Commands, MeasurementsCurvesAndNotesGoWithoutAQuestion) {
  Object(kBall, 400, 400);
  Object(kBall, 600, 400);
  Tool(kMeasureDistance);
  Click(400, 400);
  Click(600, 400);
  ASSERT_EQ(m().measurements[0].kind, 2);
  // The measurement knows its variable only by name. Both sides are set by hand here, and the
  // delete has to follow var_name to remove the variable as well.
  m().measurements[0].var_name = "d";
  bl d;
  d.name = "d";
  d.binding = 1;
  m().variables.Append(d);
  Tool(kFunGraph);
  Click(600, 150);
  Tool(kNote);
  Click(100, 100);
  ASSERT_EQ(m().fun_graphs[0].used, 1);
  ASSERT_NE(m().notes[0].frame, 0);

  // With nothing selected this call must leave everything in place; the deletes in the loop would
  // fail if it had already removed their targets.
  Select(m(), 0, -1);
  editor.Delete();
  const std::pair<int, int> selections[] = {{kMeasureObject, 0}, {kFunGraph, 0}, {kNote, 0}};
  for (const auto& [kind, index] : selections) {
    Select(m(), kind, index);
    EXPECT_TRUE(editor.Delete()) << kind;
    EXPECT_EQ(m().edit.selected_kind, 0) << kind;
  }
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(m().measurements[0].kind, 0);
  EXPECT_EQ(m().variables.find_bl("d"), -1);
  EXPECT_EQ(m().fun_graphs[0].used, 0);
  EXPECT_EQ(m().notes[0].frame, 0);
  // Deleting the distance leaves the two balls it was measured between.
  EXPECT_EQ(m().MovingObjectCount(), 2);
}

TEST_F(Commands, DeletingAMiddleNoteKeepsTheOtherNotesPrograms) {
  for (int i = 0; i < 3; ++i) {
    Tool(kNote);
    Click(100, 100 + 40 * i);
  }
  // Program 0 belongs to no note, and note i uses program i + 1, which makes four for three notes.
  ASSERT_EQ(m().programs.count, 4);
  for (int i = 0; i < 3; ++i) {
    m().programs[i + 1].line_count = 1;
    m().programs[i + 1].MutableLine(0) = "note" + std::to_string(i);
  }
  Select(m(), kNote, 1);
  EXPECT_TRUE(editor.Delete());
  // The third note moves down into the gap and keeps its name. Its program has to move from 3 to 2
  // in the same step, or the note would show another note's text.
  EXPECT_EQ(m().notes[1].name, "注释3");
  EXPECT_EQ(m().programs[1].Line(0), "note0");
  EXPECT_EQ(m().programs[2].Line(0), "note2");
}

TEST_F(Commands, DeletingAPulleyShortensTheRopeLists) {
  Object(kBall, 300, 450);
  Object(kBall, 700, 450);
  for (int x : {350, 500, 650}) {
    Tool(kPulley);
    Click(x, 200);
  }
  Tool(kConnectingRope);
  Click(300, 450);
  Click(350, 200);
  Click(500, 200);
  Click(650, 200);
  Click(700, 450);
  // The list holds pulley indexes 0, 1 and 2 in the order they were pressed.
  ASSERT_EQ(m().rope_pulleys[0].count, 3);
  Select(m(), kPulley, 1);
  EXPECT_TRUE(editor.Delete());
  EXPECT_EQ(ui.messages.back().text, "确定删除选定的滑轮吗？");
  EXPECT_EQ(m().rope_pulleys[0].count, 2);
  EXPECT_EQ(m().rope_pulleys[0].pulleys[0], 0);
  // Removing pulley 1 turns pulley 2 into pulley 1, so the list has to drop one entry and also
  // renumber the one behind it: 0, 1, 2 becomes 0, 1.
  EXPECT_EQ(m().rope_pulleys[0].pulleys[1], 1);
}

TEST_F(Commands, CutAndPasteGivesANewName) {
  Tool(kPointCharge);
  Click(100, 100);
  Select(m(), kPointCharge, 0);
  EXPECT_TRUE(editor.Cut());
  EXPECT_TRUE(ui.messages.empty()) << "cut deletes without asking";
  EXPECT_EQ(m().point_charges.Count(), 0);
  EXPECT_TRUE(VariablesOf("点电荷1").empty());
  // If this flag stayed set after the cut, later deletes would go on skipping their question; the
  // end of the test checks that they do not.
  EXPECT_EQ(m().edit.cut_in_progress, 0);
  editor.Paste();
  // The cut freed the name 点电荷1, but the counter does not go back, so the paste gets 2.
  EXPECT_EQ(m().point_charges.Name(0), "点电荷2");
  EXPECT_FALSE(VariablesOf("点电荷2").empty());
  // A later delete asks again.
  editor.Delete();
  EXPECT_EQ(ui.messages.size(), 1u);
}

TEST_F(Commands, PasteDeleteAndCutAreRefusedDuringARun) {
  Tool(kPointCharge);
  Click(100, 100);
  Select(m(), kPointCharge, 0);
  // The copy is made before the run starts, so the paste has something to work with and its
  // refusal can only come from the running engine.
  editor.Copy();
  m().engine.engine_running = 1;
  EXPECT_FALSE(editor.Paste());
  EXPECT_FALSE(editor.Delete());
  EXPECT_FALSE(editor.Cut());
  EXPECT_EQ(m().point_charges.Count(), 1);
}

TEST_F(Commands, PropertiesRenamesExactlyTheElementsVariables) {
  Tool(kPointCharge);
  Click(100, 100);
  Tool(kPointCharge);
  Click(100, 200);
  m().point_charges.Name(1) = "点电荷12";
  // 点电荷12 begins with 点电荷1, the name about to be changed, so a rename that matched by prefix would
  // carry these variables along.
  m().variables.rename_bl_owner("点电荷2", "点电荷12");
  // The function stands in for the user's work in the dialog. The checks inside it see the flags
  // as they are while the dialog is open, not before or after.
  dialogs.Set(kPointCharge, [](Model& model, int i) {
    EXPECT_EQ(model.edit.current_tool, 0) << "an existing element";
    EXPECT_EQ(model.edit.new_element, 0);
    model.point_charges.Name(i) = "Q";
  });
  m().edit.new_element = 1;  // left by an earlier creation
  Select(m(), kPointCharge, 0);
  EXPECT_TRUE(editor.HasProperties(kPointCharge));
  EXPECT_FALSE(editor.HasProperties(kMagneticField)) << "no dialog yet";
  editor.Properties();
  EXPECT_EQ(VariablesOf("Q").size(), ElementVariableRows(kPointCharge).size());
  EXPECT_TRUE(VariablesOf("点电荷1").empty());
  EXPECT_FALSE(VariablesOf("点电荷12").empty()) << "点电荷12 is not 点电荷1's";
  EXPECT_EQ(m().edit.new_element, 1) << "the flags are given back";

  // A name with a point would break the variables' ownership: refused.
  dialogs.Set(kPointCharge, [](Model& model, int i) { model.point_charges.Name(i) = "a.b"; });
  editor.Properties();
  // The refused name does not stay in the table: the record goes back to Q, the name it had when
  // the dialog opened.
  EXPECT_EQ(m().point_charges.Name(0), "Q");
  EXPECT_EQ(ui.messages.size(), 1u);
}

TEST_F(Commands, ReleaseOfADraggedBallSeatsItOnAPlate) {
  const int plate = Object(kPlate, 400, 400);  // top at y = -0.9
  const int ball = Object(kBall, 100, 100);
  const double r = m().objects[ball].r;
  // Dropped with its centre 1.4 r above the top: seated r above it.
  const int drop_y = 400 - 10 - static_cast<int>(std::lround(1.4 * r / 0.01));
  // With r = 0.1 m the offset is 14 pixels, so drop_y is 376 and the centre is released at y =
  // -0.76. Seating lowers it to -0.9 + 0.1 = -0.8.
  Drag(100, 100, 420, drop_y);
  EXPECT_NEAR(m().objects[ball].y0, -0.9 + r, 1e-9);
  // Seating changes the height alone; x stays where the pointer left it, (420 - 400) * 0.01 = 0.2.
  EXPECT_NEAR(m().objects[ball].x0, 0.2, 1e-12);
  (void)plate;
  // At 1.6 r it stays where it was dropped.
  const int far_y = 400 - 10 - static_cast<int>(std::lround(1.6 * r / 0.01));
  // The seated ball is now at pixel y = 380, 10 for half the plate and 10 for its own radius, so
  // the drag has to grab it there. far_y is 374, giving y = -0.74.
  Drag(420, 400 - 10 - 10, 420, far_y);
  EXPECT_NEAR(m().objects[ball].y0, (300 - far_y) * 0.01, 1e-9);
}

}  // namespace
}  // namespace mech::edit::test

#include "shells/web/mechanics_control.h"

#include <algorithm>
#include <stdexcept>

#include "mechanics/files/experiment_io.h"
#include "mechanics/files/file_limits.h"
#include "mechanics/files/web_courseware.h"
#include "mechanics/model/run_control.h"
#include "mechanics/render/button_glyphs.h"
#include "mechanics/render/engine_scene_host.h"
#include "mechanics/render/equipotential.h"
#include "mechanics/render/field_lines.h"
#include "mechanics/render/scene_media.h"
#include "mechanics/script/scripted_host.h"
#include "platform/gfx/gif.h"
#include "platform/gfx/picture.h"
#include "platform/io/file_reader.h"
#include "platform/io/files.h"
#include "platform/io/shared_bytes.h"
#include "platform/sys/interaction.h"
#include "platform/text/cp936.h"
#include "platform/text/file_errors.h"
#include "platform/ui/application.h"
#include "platform/ui/glyph_button.h"
#include "shells/web/page.h"

namespace shells {

namespace {
constexpr int kPanelHeight = 33;
constexpr int kStatusLeft = 240;
constexpr int kStatusMargin = 6;
constexpr int kFormWidth = 1024;
constexpr int kFormHeight = 768;

// The pictures PrepareSurfaces decodes of a courseware just read, in the
// order it decodes them, known by their `keys`, in the bytes each keeps in
// the form the control keeps it, and what is this control's own: a picture
// stretched to the size its object is drawn at (at most the scene, in the
// picture's depth) and the curve objects' plots (32 bits).
std::vector<PagePicture> PicturesToDecode(const mech::Model& model, const mech::ExperimentMedia& media,
                                          const mech::MediaPictureKeys& keys) {
  std::vector<PagePicture> pictures;
  constexpr uint64_t kScenePixels = uint64_t(kFormWidth) * uint64_t(kFormHeight - kPanelHeight);
  const auto add = [&](std::span<const uint8_t> bytes, const std::optional<gfx::PictureKey>& key, bool on_object) {
    if (!key) return;
    const DecodedBytes weight = WeighDecodedPicture(bytes);
    pictures.push_back({key, weight.kept, weight.decoding});
    if (on_object) {
      const uint64_t stretched = std::min(weight.kept, kScenePixels * uint64_t(weight.bytes_per_pixel));
      pictures.push_back({std::nullopt, stretched, stretched});
    }
  };
  const int count = model.MovingObjectCount();
  for (int i = 0; i < count; ++i) {
    add(media.objects[i].bitmap, keys.bitmaps[i], true);
    const std::optional<gfx::PictureKey>& gif_key = keys.gifs[i];
    if (!gif_key) continue;
    const std::span<const uint8_t> gif = media.objects[i].gif;
    // The frames are read once for the page, and every frame an object
    // shows is composed once for all of them (gfx::GifImage): a screen for
    // each frame shown, on every object of the page's controls that may
    // carry it, besides the one being composed and the two composed last,
    // which are kept for the objects playing it.
    const gfx::GifHeld held = gfx::WeighGif(gif);
    const uint64_t carriers = uint64_t(std::count(keys.gifs.begin(), keys.gifs.begin() + count, gif_key));
    const uint64_t screen = 4 * held.screen_pixels * (held.restores ? 2 : 1);
    const uint64_t screens = std::min<uint64_t>(uint64_t(std::max(held.frames, 1)), carriers * kMaxPageControls + 3);
    pictures.push_back({gif_key, held.frames_bytes + screens * screen, held.frames_bytes + screen});
  }
  add(media.background, keys.background, false);
  for (int i = 0; i < mech::kMaxFunGraphs; ++i) {
    if (model.fun_graphs[i].used == 0) continue;
    const mech::FunGraphSize& size = media.fun_graph_sizes[i];
    const uint64_t area = uint64_t(std::clamp(size.width, 0, 4096)) * uint64_t(std::clamp(size.height, 0, 4096));
    pictures.push_back({std::nullopt, 4 * area, 4 * area});
  }
  return pictures;
}
}  // namespace

class TQuillmarkVxActiveFormX::ControlHost : public mech::EngineSceneHost {
 public:
  explicit ControlHost(TQuillmarkVxActiveFormX& c) : EngineSceneHost(*c.model, c.surfaces), c_(c) {}
  void ShowTime(const std::string& text) override { c_.Label4.SetCaption(text); }
  void SetStatusText(const std::string& text) override { c_.Label5.SetCaption(text); }
  void ShowRunAppearance(bool running) override {
    c_.SpeedButton1.SetEnabled(!running);
    c_.SpeedButton2.SetEnabled(running);
    if (running) c_.SpeedButton3.SetEnabled(true);
    c_.Label4.SetVisible(running);
  }
  void SetPauseButtonDown(bool down) override { c_.SpeedButton3.SetDown(down); }
  void RunStateChanged() override { c_.SyncRunTimer(); }
  void EnablePauseButton(bool enabled) override { c_.SpeedButton3.SetEnabled(enabled); }
  void prepar_obj() override {
    EngineSceneHost::prepar_obj();
    c_.Image1.Invalidate();
  }
  void ComposeRunFrame() override {
    EngineSceneHost::ComposeRunFrame();
    c_.Image1.Invalidate();
  }
  // The programs' sounds and files are found beside the courseware.
  std::string FileName() const override { return c_.courseware_file; }
  void SetCaption(const std::string&) override { c_.caption_ = kWebCaptionPrefix + c_.courseware_shown; }
  // The tick whose program pauses the run draws no frame of its own: the
  // paused scene, with the measurements of that tick, is drawn once the
  // tick is over, as Torvane and the player draw it.
  void PauseRun() override {
    EngineSceneHost::PauseRun();
    paused_by_program_ = Paused();
  }
  void DrawProgramPause() {
    if (!paused_by_program_) return;
    paused_by_program_ = false;
    if (!Paused()) return;
    Renderer().redraw();
    c_.Image1.Invalidate();
  }

 private:
  bool Paused() const { return c_.model->engine.engine_running == 0 && c_.model->engine.snapshot_held == 1; }
  TQuillmarkVxActiveFormX& c_;
  bool paused_by_program_ = false;
};

TQuillmarkVxActiveFormX::TQuillmarkVxActiveFormX(ui::Control& parent)
    : ui::Panel(parent),
      Panel1(*this),
      SpeedButton1(Panel1),
      SpeedButton2(Panel1),
      SpeedButton3(Panel1),
      Label4(Panel1),
      Label5(Panel1),
      Panel2(*this),
      SceneBox(Panel2),
      Image1(SceneBox),
      model(mech::NewModel()) {
  SetBevelOuter(ui::Bevel::None);
  Panel1.SetAlign(ui::Align::Top);
  Panel1.SetHeight(kPanelHeight);
  Panel2.SetAlign(ui::Align::Client);
  Panel2.SetBevelOuter(ui::Bevel::None);
  SceneBox.SetAlign(ui::Align::Client);
  struct Button {
    ui::SpeedButton* button;
    int left;
    const char *caption, *hint;
    mech::RunGlyph glyph;
  };
  // 25 pixels hold a picture, not a caption: the captions go to the hints.
  for (const Button& b : {Button{&SpeedButton1, 7, "运行", "运行实验", mech::RunGlyph::Run},
                          Button{&SpeedButton2, 32, "停止", "停止实验", mech::RunGlyph::Stop},
                          Button{&SpeedButton3, 58, "暂停", "暂停/继续", mech::RunGlyph::Pause}}) {
    b.button->SetBounds(b.left, 4, 25, 25);
    b.button->SetCaption(b.caption);
    b.button->SetHint(b.hint);
    ui::ShowGlyphOnly(*b.button, mech::RunButtonGlyph(b.glyph));
    b.button->SetFlat(true);
    b.button->SetEnabled(false);
  }
  SpeedButton3.SetGroupIndex(1);
  SpeedButton3.SetAllowAllUp(true);
  Label4.SetBounds(92, 9, 140, 18);
  Label4.Hide();
  Label5.SetBounds(kStatusLeft, 9, 600, 18);
  // The status line ends where the object does, its words cut where they
  // can be read rather than at the edge.
  Panel1.on_resize = [this] { Label5.SetElideWidth(std::max(Panel1.Width() - kStatusLeft - kStatusMargin, 1)); };
  Panel1.on_resize();
  Image1.SetBounds(0, 0, kFormWidth, kFormHeight - kPanelHeight);
  Image1.SetPicture(&surfaces.back_buffer);
  Image1.SetCursor(ui::Cursor::Cross);
  for (ui::MenuItem* item : {&N1, &N2, &N3, &N4, &N5, &N6}) PopupMenu1.Add(*item);

  SpeedButton1.on_click = [this] { SpeedButton1Click(); };
  SpeedButton2.on_click = [this] { SpeedButton2Click(); };
  SpeedButton3.on_click = [this] { SpeedButton3Click(); };
  N1.on_click = [this] { SpeedButton1Click(); };
  N2.on_click = [this] { SpeedButton2Click(); };
  N3.on_click = [this] { SpeedButton3Click(); };
  N5.on_click = [this] { N5Click(); };
  N6.on_click = [this] { N6Click(); };
  Image1.on_mouse_up = [this](ui::MouseButton b, ui::ShiftState, int, int) {
    if (b == ui::MouseButton::Right && model->edit.scene_ready == 1) PopupMenu1.PopupAtCursor();
    if (b == ui::MouseButton::Left && on_click) on_click();
  };
  Image1.on_dbl_click = [this] {
    if (on_dbl_click) on_dbl_click();
  };
  // A courseware is an experiment with its sounds: as large as the reader
  // takes one, photos and all.
  NMHTTP1.SetMaxBytes(CoursewareMostBytes(kMechanicsClassId));

  sound_folder = InstanceFolder("web");
  download_file = sound_folder.empty() ? std::string() : io::JoinPath(sound_folder, "qmkmap.nxp");
  BindModel();
  FitScene();
  // The timer runs only while a run advances; nothing runs before a
  // courseware is read.
  model->engine.tick_enabled = 0;
  Timer1.SetInterval(1);
  Timer1.on_timer = [this] {
    mech::Timer1Timer(*model, Host());
    host_->DrawProgramPause();
    SyncRunTimer();
  };
  SyncRunTimer();
}

void TQuillmarkVxActiveFormX::SyncRunTimer() { Timer1.SetEnabled(mech::TicksWanted(*model, Host())); }

TQuillmarkVxActiveFormX::~TQuillmarkVxActiveFormX() {
  Timer1.SetEnabled(false);
  download_.Forget();
  if (page_courseware) page_courseware->Pictures().Release(this);
}

mech::EngineHost& TQuillmarkVxActiveFormX::Host() { return *host_; }

void TQuillmarkVxActiveFormX::BindModel() {
  host_ = std::make_unique<ControlHost>(*this);
  host_->timer_mode = 1;  // the control has no idle ticks
  model->slot_listener = &media;
}

void TQuillmarkVxActiveFormX::FitScene() {
  const int height = kFormHeight - kPanelHeight;
  Image1.SetBounds(0, 0, kFormWidth, height);
  SceneBox.SetContentSize(kFormWidth, height);
  surfaces.SetSceneSize(kFormWidth, height);
  surfaces.window_width = kFormWidth;
  surfaces.window_height = kFormHeight;
}

void TQuillmarkVxActiveFormX::SetCaption(const std::string& caption) {
  caption_ = caption;
  page_address_ = caption;
}

void TQuillmarkVxActiveFormX::SetFileName(const std::string& name) {
  // Resolved against the page's address, which a redraw's caption does not
  // replace.
  std::string why;
  const std::optional<CoursewareSource> source = ResolveCoursewareName(page_address_, name, true, &why);
  if (!source) throw std::invalid_argument("不能打开这个文件,请检查这个文件是否存在.（" + why + "）");
  // A courseware put after a download, or after a file still being read,
  // is what plays, whichever arrives last.
  download_.Forget();
  reading_.reset();
  if (source->http) {
    download_.Start(page_courseware, source->location,
                    {[this] { NMHTTP1Connect(); }, [this](int64_t r, int64_t t) { NMHTTP1PacketRecvd(r, t); },
                     [this](CoursewareBytes body) { NMHTTP1Success(std::move(body)); },
                     [this](const net::DownloadFailure& f) { NMHTTP1Failure(f); }});
  } else {
    OpenCoursewareFile(source->location);
  }
}

void TQuillmarkVxActiveFormX::OpenCoursewareFile(const std::string& path) {
  courseware_file = path;
  courseware_shown = path;
  Label5.SetCaption(path);
  Button1Click();
}

void TQuillmarkVxActiveFormX::EmptyInstance() {
  // Empty the instance first: a file that cannot be read leaves it empty,
  // and holds none of the pictures of the courseware before.
  if (model->engine.snapshot_held == 1) mech::SpeedButton2Click(*model, Host());
  model->ResetExperiment();
  for (int i = 0; i < mech::kMaxMovingObjects; ++i) {
    surfaces.obj_bitmap[i] = gfx::Bitmap();
    surfaces.obj_gif[i].reset();
  }
  surfaces.background_picture = gfx::Bitmap();
  if (page_courseware) page_courseware->Pictures().Release(this);
  model->edit.scene_ready = 0;
  model->engine.engine_running = 0;
  Label5.SetCaption("");
  model->engine.tick_enabled = 1;
}

void TQuillmarkVxActiveFormX::Unload() {
  // The reader gave the instance a new model: its host follows it.
  BindModel();
  EmptyInstance();
  media = {};
  SpeedButton1.SetEnabled(false);
}

void TQuillmarkVxActiveFormX::Button1Click() {
  EmptyInstance();
  reading_.reset();
  // The stop shows the loaded scene in its initial state; after a refused
  // file there is nothing to run.
  const auto take = [this](SharedCourseware file) {
    TakeCourseware(std::move(file));
    if (model->edit.scene_ready == 1) SpeedButton2Click();
  };
  if (!page_courseware) {
    take(ReadCoursewareAlone(courseware_file, mech::kMaxPayloadBytes));
    return;
  }
  // Read on the loop a piece at a time in the viewer, its progress said as
  // a download's is.
  reading_ = page_courseware->ReadOnLoop(
      courseware_file, mech::kMaxPayloadBytes,
      {[this](int64_t read, int64_t size) { NMHTTP1PacketRecvd(read, size); }, take});
}

void TQuillmarkVxActiveFormX::TakeCourseware(SharedCourseware file) {
  // A file larger than any experiment with its sounds is refused by its
  // size, without being read, in the words a download of it gets.
  if (file.page_full) {
    SpeedButton1.SetEnabled(false);
    const std::string said = PageReadFullMessage(page_courseware, text::WellFormedUtf8(courseware_shown), file.size);
    Label5.SetCaption(CoursewareStatus(courseware_shown, said));
    sys::Ui().MessageBox(said, "提示", sys::Buttons::Ok);
    return;
  }
  if (file.status == io::LimitedRead::kCannotOpen) {
    const std::string said = CannotOpenFromDisk(courseware_file, file.reason);
    Label5.SetCaption(CoursewareStatus(courseware_shown, said));
    sys::Ui().MessageBox(said, "提示", sys::Buttons::OkCancel);
    return;
  }
  if (file.status == io::LimitedRead::kTooLarge) {
    SpeedButton1.SetEnabled(false);
    const std::string said = std::string(kCoursewareTooLarge) + "（" + text::WellFormedUtf8(courseware_shown) +
                             "：课件有 " + std::to_string(file.size) + " 字节，力学课件至多 " +
                             std::to_string(mech::kMaxPayloadBytes) + " 字节）";
    Label5.SetCaption(CoursewareStatus(courseware_shown, said));
    sys::Ui().MessageBox(said, "提示", sys::Buttons::Ok);
    return;
  }
  ReadInto(std::move(file.bytes), file.status == io::LimitedRead::kRead);
}

void TQuillmarkVxActiveFormX::ReadInto(CoursewareBytes bytes, bool readable, bool downloaded) {
  SpeedButton1.SetEnabled(true);
  const uint64_t size = bytes ? bytes->size() : 0;
  const std::string shown = text::WellFormedUtf8(courseware_shown);
  // What came over the network that is no courseware at all (an error page
  // served as 200, a folder's listing, a text, nothing) says what was
  // sought and what came; handed over by itself, that there is nothing to
  // play, as the same file on disk says. A courseware of another version
  // is read, and refused for its version, as one from disk.
  if (downloaded && bytes && CoursewareClassId(*bytes) != kMechanicsClassId && !mech::OtherVersionTag(*bytes)) {
    SpeedButton1.SetEnabled(false);
    const std::string said =
        plays_file_alone ? std::string(kNothingToShow) + "（" + download_.NotCoursewareWhy(*bytes, "力学") + "）"
                         : text::CannotOpenFile(shown, NotCoursewareWords(*bytes, "力学", true));
    Label5.SetCaption(CoursewareStatus(courseware_shown, said));
    sys::Ui().MessageBox(said, "提示", sys::Buttons::Ok);
    return;
  }
  mech::WebCourseware read;
  // The pictures read are parts of the courseware's bytes, not copies: the
  // media keep those bytes, once, until the pictures are decoded, and the
  // page weighs them as this courseware's own, already held. What the
  // reader does copy, the sounds, is made room for before they are: what
  // is still arriving makes way for the copy.
  const void* reading = bytes ? bytes->data() : nullptr;
  if (readable && bytes) {
    const io::SharedBytes held(bytes, bytes->Bytes());
    const auto copying_sounds = [this](uint64_t sound_bytes) {
      if (page_courseware) page_courseware->Pictures().MakeRoomFor(sound_bytes);
    };
    read = mech::ReadWebCourseware(held, model.get(), model, media, &held, copying_sounds);
  }
  // Downloaded bytes read are left in the file the programs find their
  // sounds beside, before the page's budget may refuse them: what the
  // next object of a download takes is there.
  std::string not_kept;
  // No courseware at all (empty, blanks, a page, a picture) is said for
  // what it is: only a tag of another version sends the teacher to a newer
  // control.
  const bool no_courseware = bytes && read.status == mech::WebCoursewareStatus::kUnknownTag && !read.ends_early &&
                             !mech::OtherVersionTag(*bytes);
  const std::string not_courseware =
      no_courseware ? text::CannotOpenFile(shown, NotCoursewareWords(*bytes, "力学", downloaded)) : std::string();
  if (downloaded && read.Ok() &&
      !KeepDownload(page_courseware, bytes, download_file, download_.Sought(), &not_kept)) {
    bytes = nullptr;
    Unload();
    ShowDownloadFailure(not_kept);
    return;
  }
  bytes = nullptr;
  if (!read.Ok()) {
    // A damaged file gets the same answer as an unknown one: nothing of it
    // is shown, and the user is pointed to a newer control, with what is
    // wrong on the line after when a value says it. A file past a bound of
    // what a lesson holds is whole, and no newer control opens it: the
    // bound comes first. Either names what was opened, the file or the
    // address, there and on the status line (its file's name first), as the
    // page's other refusals do: a page of ten objects says which.
    SpeedButton1.SetEnabled(false);
    const std::string opened = "（" + shown + "）";
    const bool past_bound = read.status == mech::WebCoursewareStatus::kPastBound;
    const std::string words = past_bound ? read.reason.substr(0, read.reason.find('\n'))
                                         : std::string("不能打开此版本的实验,请从") + kMakerSite + "中下载最新网络插件。";
    std::string message = words + opened;
    if (past_bound)
      message = mech::PastBoundWords(read.reason) + opened;
    else if (!read.reason.empty())
      message += "\n" + read.reason;
    std::string status_words = words + opened;
    // A courseware cut short is no other version: no newer control opens
    // it, a whole copy does.
    if (read.ends_early && !past_bound) message = status_words = text::CannotOpenFile(shown, text::CutShortWords(size));
    if (no_courseware) message = status_words = not_courseware;
    Label5.SetCaption(CoursewareStatus(courseware_shown, status_words));
    sys::Ui().MessageBox(message, "提示", sys::Buttons::Ok);
    return;
  }
  // The page holds its controls' pictures together to one budget: a
  // courseware past what the others leave is not shown, and says why,
  // naming itself.
  // Each picture's key is worked out once, for the budget and the page's
  // shared decoding alike.
  const std::optional<mech::MediaPictureKeys> keys =
      page_courseware || picture_share ? std::optional(mech::KeyMediaPictures(*model, media)) : std::nullopt;
  std::string past_budget;
  if (page_courseware &&
      !page_courseware->Pictures().HoldIfRoom(this, PicturesToDecode(*model, media, *keys), &past_budget, reading)) {
    Unload();
    const size_t line_end = std::min(past_budget.find('\n'), past_budget.size());
    const std::string first = past_budget.substr(0, line_end) + "（" + text::WellFormedUtf8(courseware_shown) + "）";
    Label5.SetCaption(CoursewareStatus(courseware_shown, first));
    sys::Ui().MessageBox(first + past_budget.substr(line_end), "提示", sys::Buttons::Ok);
    return;
  }
  for (const mech::SoundFile& sound : read.sounds) {
    if (!sound_folder.empty() && io::SafeName(sound.name))
      io::WriteFileAtomic(io::JoinPath(sound_folder, sound.name), sound.data);
  }
  read.sounds = {};
  BindModel();
  // The reader left the scene ready for playing. A picture that cannot be
  // drawn is said on the status line, which the first run clears.
  std::vector<std::string> left_out;
  mech::PrepareSurfaces(*model, media, surfaces, picture_share, &left_out, keys ? &*keys : nullptr);
  if (!left_out.empty()) Label5.SetCaption(CoursewareStatus(courseware_shown, mech::JoinLeftOut(left_out)));
  for (mech::ObjectPicture& picture : media.objects) picture = {};
  media.background = {};
  mech::prepare_cx(model->programs, mech::DecimalKindOfSetting());
  static_cast<mech::ScriptedEngineHost&>(*host_).script().UpdateCycle();
  if (read.panel_flag == 1) Panel1.SetHeight(0);
  FitScene();
  Host().prepar_obj();
}

void TQuillmarkVxActiveFormX::SpeedButton1Click() {
  if (model->edit.scene_ready == 1) mech::SpeedButton1Click(*model, Host());
}
void TQuillmarkVxActiveFormX::SpeedButton2Click() { mech::SpeedButton2Click(*model, Host()); }
void TQuillmarkVxActiveFormX::SpeedButton3Click() {
  if (model->engine.snapshot_held == 1) mech::SpeedButton3Click(*model, Host());
}

void TQuillmarkVxActiveFormX::N5Click() {
  // Drawn at once with fixed settings: the control has no settings dialog.
  mech::EquipotentialSettings s;
  s.eqline_color = 0xFFFFFF;
  s.eqline_width = 16;
  s.eqline_opacity = 16;
  model->eqline_given = 1;
  mech::Draw_deng_shi_mian(*model, s, surfaces);
  Image1.Invalidate();
}

void TQuillmarkVxActiveFormX::N6Click() {
  mech::FieldLineSettings s;
  s.fieldline_color = 0xFFFF80;
  s.fieldline_density = 10;
  s.fieldline_width = 2;
  s.fieldline_drawing = 1;
  model->fieldline_given = 1;
  mech::Auto_Draw_dianlixian(*model, s, surfaces, s.fieldline_density);
  Image1.Invalidate();
}

void TQuillmarkVxActiveFormX::NMHTTP1Connect() { Label5.SetCaption("已经连接"); }

void TQuillmarkVxActiveFormX::NMHTTP1PacketRecvd(int64_t received, int64_t total) {
  Label5.SetCaption("已经收到课件信息" + std::to_string(received) + "字节,总共" +
                    std::to_string(total < 0 ? received : total) + "字节");
}

void TQuillmarkVxActiveFormX::NMHTTP1Success(CoursewareBytes body) {
  Label5.SetCaption("");
  courseware_file = download_file;
  // The caption names where the courseware came from; the file it was
  // written to is private.
  courseware_shown = download_.Sought();
  // Read from the downloaded bytes themselves, not a second copy read back
  // from the file, which is written only once they are read and taken: a
  // courseware refused is not written at all.
  EmptyInstance();
  ReadInto(std::move(body), true, true);
}

void TQuillmarkVxActiveFormX::PlayDownloaded(const std::string& url, CoursewareBytes body) {
  download_.Took(url);
  NMHTTP1Success(std::move(body));
}

void TQuillmarkVxActiveFormX::NMHTTP1Failure(const net::DownloadFailure& failed) {
  // A courseware longer than any the reader takes is too large, and says
  // so: the network did not fail. Otherwise the control's own words, and
  // what it sought and why it did not come, as a file on disk is named.
  std::string said = download_.NetworkFailedWords(failed);
  if (failed.kind == net::DownloadFailure::kTooLarge)
    said = std::string(kCoursewareTooLarge) + "（" + download_.Sought() + "：课件超过 " +
           std::to_string(NMHTTP1.MaxBytes()) + " 字节，比力学课件能有的还大）";
  else if (failed.kind == net::DownloadFailure::kNoMemory)
    said = kDownloadNoMemory;
  else if (failed.kind == net::DownloadFailure::kShareFull)
    said = PageDownloadsFullMessage(page_courseware, download_.Sought(), failed.wanted);
  ShowDownloadFailure(said);
}

void TQuillmarkVxActiveFormX::ShowDownloadFailure(const std::string& said) {
  Label5.SetCaption(CoursewareStatus(download_.Sought(), said));
  const ui::Application* app = ui::Application::Instance();
  sys::Ui().MessageBox(said, app ? app->Title() : "TorvaneWeb", sys::Buttons::Ok);
}

}  // namespace shells

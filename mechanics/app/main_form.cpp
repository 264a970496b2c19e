#include "mechanics/app/main_form.h"

#include <filesystem>

#include "mechanics/app/component_box.h"
#include "mechanics/app/edit_host.h"
#include "mechanics/app/player_edition.h"
#include "mechanics/app/real_time_windows.h"
#include "mechanics/app/sensor_adjust_dialog.h"
#include "mechanics/app/startup.h"
#include "mechanics/dialogs/element_dialog.h"
#include "mechanics/files/experiment_io.h"
#include "mechanics/model/run_control.h"
#include "mechanics/render/engine_scene_host.h"
#include "mechanics/render/scene_media.h"
#include "platform/io/files.h"
#include "platform/io/process_ending.h"
#include "platform/sys/interaction.h"
#include "platform/sys/tr.h"
#include "platform/text/cp936.h"
#include "platform/ui/application.h"

namespace mech {

namespace {
constexpr int kButtonSize = 38;
constexpr int kTimePanelRunWidth = 127;
constexpr int kTimePanelDesignWidth = 3;

gfx::Font MakeFont(const char* name, int height, gfx::Color color, unsigned style = 0, int charset = 1) {
  gfx::Font f;
  f.name = name;
  f.SetHeight(height);
  f.color = color;
  f.style = style;
  f.charset = charset;
  return f;
}
}  // namespace

// The engine's and the renderer's calls into the window.
class TForm1::SceneHost : public EngineSceneHost {
 public:
  SceneHost(TForm1& window) : EngineSceneHost(*window.model, window.surfaces), w_(window) {}

  void SetTimeLabel(const std::string& text) override { w_.SetTimeLabel(text); }
  void ShowTime(const std::string& text) override { w_.SetTimeLabel(text); }
  void SetStatusText(const std::string& text) override { w_.SetStatusText(text); }
  void ShowRunAppearance(bool running) override { w_.ShowRunAppearance(running); }
  void SetPauseButtonDown(bool down) override { w_.SetPauseButtonDown(down); }
  void EnablePauseButton(bool enabled) override { w_.EnablePauseButton(enabled); }
  void StartAnimationBuilder() override { w_.StartAnimationBuilder(); }
  void RunStateChanged() override { w_.SyncRunTimer(); }
  void prepar_obj() override {
    EngineSceneHost::prepar_obj();
    w_.Image1.Invalidate();
  }
  void ComposeRunFrame() override {
    EngineSceneHost::ComposeRunFrame();
    w_.Image1.Invalidate();
  }
  std::string FileName() const override { return w_.file_name; }
  // The player's redraw names the maker's product, not the experiment.
  void SetCaption(const std::string& caption) override {
    w_.SetCaption(w_.edition == Edition::Player ? kPlayerCaption : caption);
  }
  bool InPlaceEditorText(std::string& text) override {
    if (!w_.Edit.Visible()) return false;
    text = w_.Edit.Text();
    return true;
  }
  void HideInPlaceEditor() override { w_.Edit.Hide(); }
  void ClearStrobeData() override { StrobeImages().data_lines.clear(); }
  // The component box itself comes with its own window; its menu check
  // mark is the main window's.
  void ShowToolbox() override { w_.ShowComponentBox(); }
  void DrawBoard(gfx::Canvas& canvas) override {
    if (w_.Form43) w_.Form43->board.Draw_board(canvas);
  }
  bool BoardStrokeInProgress() const override { return w_.Form43 && w_.Form43->board.StrokeInProgress(); }
  void CloseDrawingBoard() override {
    if (w_.Form43) w_.Form43->Close();
  }
  void PlotCurveDot(int px, int py, int color) override { w_.CurveDot(px, py, color); }
  void ShowRealTimeWindow() override { w_.ShowRealTimeWindow(); }
  bool ShowProgramEditor(int program, int line, const std::string& caption_suffix) override {
    return w_.ShowProgramEditor(program, line, caption_suffix);
  }
  void ShowRealTimeData(const RealTimeSample& sample, const std::array<std::string, 11>& texts) override {
    w_.RealTimeData(sample, texts);
  }
  // A program's open and exit wait until the tick or handler is over: they
  // replace the model or close the window under the caller's feet.
  void OpenExperimentFile(const std::string& path) override {
    w_.pending_open = path;
    w_.ScriptTimer.SetEnabled(true);
  }
  void ExitProgram() override {
    w_.pending_exit = true;
    w_.ScriptTimer.SetEnabled(true);
  }
  // The tick whose program paused the run draws no frame of its own; the
  // paused scene is drawn where it stands once the tick is over.
  void PauseRun() override {
    EngineSceneHost::PauseRun();
    if (w_.model->engine.engine_running == 0 && w_.model->engine.snapshot_held == 1) {
      w_.pending_redraw = true;
      w_.ScriptTimer.SetEnabled(true);
    }
  }

 private:
  TForm1& w_;
};

TForm1::TForm1(Edition edition_in, const std::string& command_line)
    : ui::Form(nullptr),
      edition(edition_in),
      model(NewModel()),
      ControlBar1(*this),
      ToolBar(ControlBar1),
      SpeedButton7(ToolBar),
      SpeedButton4(ToolBar),
      SpeedButton6(ToolBar),
      SpeedButton9(ToolBar),
      Bevel1(ToolBar),
      SpeedButton15(ToolBar),
      SpeedButton14(ToolBar),
      Bevel7(ToolBar),
      SpeedButton16(ToolBar),
      SpeedButton17(ToolBar),
      SpeedButton18(ToolBar),
      SpeedButton19(ToolBar),
      Bevel8(ToolBar),
      SpeedButton8(ToolBar),
      Bevel9(ToolBar),
      SpeedButton1(ToolBar),
      SpeedButton2(ToolBar),
      SpeedButton3(ToolBar),
      Bevel6(ToolBar),
      SpeedButton10(ToolBar),
      SpeedButton5(ToolBar),
      Bevel2(ToolBar),
      SpeedButton13(ToolBar),
      Panel_t(ToolBar),
      Label4(Panel_t),
      StatusBar1(*this),
      ControlBar2(*this),
      Panel2(*this),
      Image1(Panel2),
      Edit(Panel2),
      Label2(Panel2),
      Label1(Panel2),
      Label6(Panel2),
      Label3(Panel2),
      Label7(Panel2),
      Label8(Panel2),
      Label9(Panel2),
      command_line_file(command_line) {
  // Elements converted from old files go through their dialogs' checks.
  InstallElementDialogConversion();
  BindModel();
  SetCaption(kMainCaption);
  SetWindowState(ui::WindowState::Maximized);
  BuildMenus();
  BuildToolbar();
  BuildScene();
  BindCommands();
  ApplyCommandAvailability(WindowPhase::NoScene);
  Timer1.SetEnabled(false);
  Timer1.SetInterval(1);
  SaveDialog1.settings.initial_dir = ".";
  SavePictureDialog1.settings.initial_dir = ".";
  Timer1.on_timer = [this] {
    Timer1Timer(*model, Host());
    SyncRunTimer();
  };
  ScriptTimer.SetEnabled(false);
  ScriptTimer.SetInterval(1);
  ScriptTimer.on_timer = [this] { ScriptTimerTimer(); };
  on_show = [this] { FormShow(); };
  on_activate = [this] { FormActivate(); };
  on_resize = [this] { FormResize(); };
  on_close = [this](ui::CloseAction& action) { FormClose(action); };
  on_mouse_wheel_down = [this](bool& handled) { FormMouseWheelDown(handled); };
  on_mouse_wheel_up = [this](bool& handled) { FormMouseWheelUp(handled); };
  if (ui::Application* app = ui::Application::Instance()) {
    app->on_idle = [this](bool& done) { on_idle(*model, Host(), done); };
    app->on_key_down = [this](int key) { ApplicationEvents1Message(key); };
  }
  FormCreate();
  // The board wraps the image's mouse handlers the editor installs.
  CreateEditing();
  BindDataDialogs();
  CreateDrawingBoard();
  if (edition == Edition::Torvane) Form_sen_adjust = std::make_unique<TForm_sen_adjust>(this);
  if (edition == Edition::Player) BuildPlayerWindow();
}

TForm1::~TForm1() {
  // Controls going away may still resize their neighbours; nothing of the
  // window answers any more.
  on_resize = nullptr;
  Panel2.on_resize = nullptr;
  Timer1.SetEnabled(false);
  if (ui::Application* app = ui::Application::Instance()) {
    app->on_idle = nullptr;
    app->on_key_down = nullptr;
  }
  FormDestroy();
  Form43.reset();
  Form_sen_adjust.reset();
}

// ---------------------------------------------------------------------------
// Construction of the window
// ---------------------------------------------------------------------------

void TForm1::BuildMenus() {
  auto add = [](auto& parent, ui::MenuItem& item, const char* caption, const char* shortcut = "") {
    item.SetCaption(caption);
    if (*shortcut) item.SetShortCut(shortcut);
    parent.Add(item);
  };
  add(MainMenu1, N1, "文件");
  add(N1, N2, "新建");
  add(N1, N3, "打开");
  add(N1, N10, "浏览打开");
  add(N1, N1_sep1, "-");
  add(N1, N4, "保存");
  add(N1, N5, "另存为...");
  add(N1, N86, "保存为图片");
  add(N1, N11, "输出动画");
  add(N1, N1_sep2, "-");
  add(N1, N46, "编译成可执行文件");
  add(N1, N28, "生成网络课件");
  add(N1, N1_sep3, "-");
  add(N1, N88, "打印设置");
  add(N1, N89, "打印");
  add(N1, N1_sep4, "-");
  add(N1, N6, "退出");
  N11.SetVisible(false);

  add(MainMenu1, N7, "编辑");
  add(N7, N8, "实验设置");
  add(N7, N9, "创建");
  add(N9, N12, "运动对象");
  add(N9, N42, "滑块");
  add(N9, N83, "平板");
  add(N9, N84, "斜面");
  add(N9, N13, "电场");
  add(N13, N21, "点电荷电场");
  add(N13, N22, "匀强电场");
  add(N9, N14, "匀强磁场");
  add(N9, N15, "万有引力质心");
  add(N9, N16, "阻尼介质");
  add(N9, N17, "轻质细绳");
  add(N17, N18, "悬挂型");
  add(N17, N36, "连接型");
  add(N9, N38, "刚体连杆");
  add(N38, N40, "悬挂型");
  add(N38, N41, "连接型");
  add(N9, N19, "弹簧");
  add(N19, N24, "悬挂型");
  add(N19, N25, "连接型");
  add(N9, N20, "轨道");
  add(N20, N26, "直线型");
  add(N20, N27, "圆弧型");
  add(N9, N9_sep1, "-");
  add(N9, N82, "辅助点");
  add(N9, N9_sep2, "-");
  add(N9, N58, "行注释");
  add(N9, N75, "段落注解");
  add(N7, N29, "调整参数");
  add(N7, N7_sep1, "-");
  add(N7, N65, "复制", "Ctrl+C");
  add(N7, N66, "剪切", "Ctrl+X");
  add(N7, N67, "粘贴", "Ctrl+V");
  add(N7, N68, "删除", "Del");
  add(N7, N7_sep2, "-");
  add(N7, N69, "属性", "Ctrl+A");
  add(N7, N7_sep3, "-");
  add(N7, N80, "设置底色");
  add(N7, N31, "放置底图");
  add(N7, N32, "清除底图");
  add(N7, N7_sep4, "-");
  add(N7, N98, "等势面");
  add(N7, N99, "电力线");
  add(N7, N7_sep5, "-");
  add(N7, N97, "画布");

  add(MainMenu1, N70, "度量");
  add(N70, N71, "运动对象的参数");
  add(N70, N79, "辅助点参数");
  add(N70, N70_sep1, "-");
  add(N70, N72, "距离");
  add(N70, N73, "角度(°)");
  N71.SetVisible(false);
  N79.SetVisible(false);
  N70_sep1.SetVisible(false);

  add(MainMenu1, N76, "程序");
  add(N76, N77, "变量编辑器");
  add(N76, N78, "程序编辑器");

  add(MainMenu1, N34, "运行");
  add(N34, N45, "运行实验");
  add(N34, N43, "停止实验");
  add(N34, N44, "暂停/继续");
  add(N34, N34_sep1, "-");
  add(N34, N37, "实时数据输出设置");
  add(N34, N39, "实验数据曲线");
  add(N34, N23, "查看闪照时刻实验数据");
  N39.SetVisible(false);

  add(MainMenu1, N92, "视图");
  add(N92, N93, "工具栏");
  add(N92, N94, "器件箱");
  add(N92, N49, "状态栏");
  add(N92, N92_sep1, "-");
  add(N92, N96, "在工具栏上显示提示信息");
  N93.SetChecked(true);
  N49.SetChecked(true);
  N92_sep1.SetVisible(false);
  N96.SetChecked(true);
  N96.SetVisible(false);

  add(MainMenu1, N52, "帮助");
  add(N52, N54, "帮助");
  add(N52, SiteLink, "我要交流");
  add(N52, N35, "传感器与物理教学");
  add(N52, N52_sep1, "-");
  add(N52, N56, "关于");
  SiteLink.SetVisible(false);
  N35.SetVisible(false);

  add(PopupMenu1, N50, "复制");
  add(PopupMenu1, N53, "剪切");
  add(PopupMenu1, N51, "粘贴");
  add(PopupMenu1, N62, "删除 ");
  add(PopupMenu1, Popup_sep1, "-");
  add(PopupMenu1, N63, "属性");
  add(PopupMenu1, Popup_sep2, "-");
  add(PopupMenu1, NPal, "画布");
  SetMenu(&MainMenu1);

  // The commands of this window's own work; the rest come with their parts.
  N6.on_click = [this] { N6Click(); };
  N54.on_click = [this] { N54Click(); };
  N56.on_click = [this] { N56Click(); };
  N45.on_click = [this] { SpeedButton1Click(); };
  N11.on_click = [this] { N11Click(); };
  N43.on_click = [this] { SpeedButton2Click(); };
  N44.on_click = [this] { SpeedButton3Click(); };
  N93.on_click = [this] { N93Click(); };
  N49.on_click = [this] { N49Click(); };
  N98.on_click = [this] { N98Click(); };
  N99.on_click = [this] { N99Click(); };
  N7.on_click = [this] { PopupMenu1Popup(); };
  PopupMenu1.on_popup = [this] { PopupMenu1Popup(); };
  N96.on_click = [this] { N96.SetChecked(!N96.Checked()); };

  // A leaf without work in this build is shown disabled from the start.
  for (ui::MenuItem* leaf :
       {&N2,  &N3,  &N10, &N4,  &N5,  &N86, &N11,      &N46, &N28, &N88, &N89, &N8,  &N12, &N42, &N83, &N84,
        &N21, &N22, &N14, &N15, &N16, &N18, &N36,      &N40, &N41, &N24, &N25, &N26, &N27, &N82, &N58, &N75,
        &N29, &N65, &N66, &N67, &N68, &N69, &N80,      &N31, &N32, &N98, &N99, &N97, &N71, &N79, &N72, &N73,
        &N77, &N78, &N37, &N39, &N23, &N94, &SiteLink, &N35, &N56, &N50, &N53, &N51, &N62, &N63, &NPal}) {
    Allow(*leaf, leaf->Enabled());
  }
  // 保存 to 打印 wait for a scene.
  for (ui::MenuItem* item : {&N4, &N5, &N86, &N11, &N46, &N28, &N88, &N89}) item->SetEnabled(false);
}

void TForm1::BuildToolbar() {
  ControlBar1.SetHeight(kButtonSize + 6);
  ControlBar1.SetAlign(ui::Align::Top);
  ToolBar.SetBevelOuter(ui::Bevel::None);
  ToolBar.SetAlign(ui::Align::Client);
  const gfx::Font button_font = MakeFont("宋体", -12, gfx::clWindowText);
  int x = 2;
  auto button = [&](ui::SpeedButton& b, const char* caption, const char* hint) {
    b.SetCaption(caption);
    b.SetHint(hint);
    b.SetFont(button_font);
    b.SetFlat(true);
    b.SetBounds(x, 2, kButtonSize, kButtonSize);
    x += kButtonSize;
  };
  auto bevel = [&](ui::BevelLine& b) {
    b.SetBounds(x + 2, 4, 4, kButtonSize - 4);
    x += 8;
  };
  button(SpeedButton7, "新建", "新建实验");
  button(SpeedButton4, "打开", "打开实验");
  button(SpeedButton6, "保存", "保存实验");
  button(SpeedButton9, "打印", "打印");
  bevel(Bevel1);
  button(SpeedButton15, "撤销", "");
  button(SpeedButton14, "重做", "");
  bevel(Bevel7);
  button(SpeedButton16, "复制", "");
  button(SpeedButton17, "粘贴", "");
  button(SpeedButton18, "删除", "");
  button(SpeedButton19, "属性", "");
  bevel(Bevel8);
  button(SpeedButton8, "设置", "实验设置");
  bevel(Bevel9);
  button(SpeedButton1, "运行", "运行实验");
  button(SpeedButton2, "停止", "停止实验");
  button(SpeedButton3, "暂停", "暂停/继续");
  bevel(Bevel6);
  button(SpeedButton10, "放大", "");
  button(SpeedButton5, "缩小", "");
  bevel(Bevel2);
  button(SpeedButton13, "帮助", "");
  // 暂停 is a toggle that may be up or down.
  SpeedButton3.SetGroupIndex(1);
  SpeedButton3.SetAllowAllUp(true);

  Panel_t.SetBevelOuter(ui::Bevel::None);
  Panel_t.SetBounds(x + 2, 2, kTimePanelDesignWidth, kButtonSize);
  Label4.SetFont(MakeFont("Arial", -16, gfx::clNavy, gfx::kFontBold));
  Label4.SetBounds(2, 10, kTimePanelRunWidth - 4, 20);
  Label4.Hide();

  SpeedButton1.on_click = [this] { SpeedButton1Click(); };
  SpeedButton2.on_click = [this] { SpeedButton2Click(); };
  SpeedButton3.on_click = [this] { SpeedButton3Click(); };
  SpeedButton10.on_click = [this] { SpeedButton10Click(); };
  SpeedButton5.on_click = [this] { SpeedButton5Click(); };
  SpeedButton13.on_click = [this] { SpeedButton13Click(); };
  for (ui::SpeedButton* b :
       {&SpeedButton7, &SpeedButton4, &SpeedButton6, &SpeedButton9, &SpeedButton15, &SpeedButton14,
        &SpeedButton16, &SpeedButton17, &SpeedButton18, &SpeedButton19, &SpeedButton8}) {
    Allow(*b, b->Enabled());
  }
  // Disabled until a run.
  Allow(SpeedButton2, false);
  Allow(SpeedButton3, false);
}

void TForm1::BuildScene() {
  StatusBar1.AddPanel(200, "坐标:");
  StatusBar1.AddPanel(50);
  ControlBar2.SetBevelOuter(ui::Bevel::None);
  ControlBar2.SetHeight(2);
  ControlBar2.SetAlign(ui::Align::Bottom);
  Panel2.SetBevelOuter(ui::Bevel::None);
  Panel2.SetBevelInner(ui::Bevel::Lowered);
  Panel2.SetAlign(ui::Align::Client);
  Panel2.on_resize = [this] { Panel2Resize(); };
  Image1.SetAlign(ui::Align::Client);
  Image1.SetPicture(&surfaces.back_buffer);
  Edit.SetFont(MakeFont("宋体", -14, gfx::clWindowText));
  Edit.Hide();

  struct Carrier {
    ui::Label* label;
    const char* caption;
    gfx::Font font;
  };
  for (const Carrier& c : {
           Carrier{&Label2, "度量的字体", MakeFont("MS Sans Serif", -11, gfx::clWhite)},
           Carrier{&Label1, "坐标线标记字体", MakeFont("MS Sans Serif", -11, gfx::clNavy, gfx::kFontBold)},
           Carrier{&Label6, "函数对象的字体 1234567890", MakeFont("MS Sans Serif", -11, gfx::clBlack)},
           Carrier{&Label3, "注释字体", MakeFont("MS Sans Serif", -13, gfx::clWhite, 0, 0)},
           Carrier{&Label7, "M m", MakeFont("Arial", -13, gfx::clNavy, gfx::kFontBold)},
           Carrier{&Label8, "demo", MakeFont("Arial", -13, gfx::clBlack, gfx::kFontBold)},
           Carrier{&Label9, "G", MakeFont("Arial", -16, gfx::clYellow, gfx::kFontBold)},
       }) {
    c.label->SetFont(c.font);
    c.label->SetCaption(c.caption);
    c.label->Hide();
  }
}

void TForm1::Allow(ui::MenuItem& item, bool enabled) { item.SetEnabled(enabled && item.on_click != nullptr); }

void TForm1::Allow(ui::SpeedButton& button, bool enabled) {
  button.SetEnabled(enabled && button.on_click != nullptr);
}

void TForm1::FitScenePicture() {
  const int kept_width = surfaces.run_background.Width(), kept_height = surfaces.run_background.Height();
  surfaces.SetSceneSize(Image1.Width(), Image1.Height());
  surfaces.window_width = Width();
  surfaces.window_height = Height();
  // A run's layer grows with the scene; what it drew so far stays.
  if (host_ && model->engine.snapshot_held == 1) Renderer().FitRunLayer(kept_width, kept_height);
}

EngineHost& TForm1::Host() { return *host_; }
SceneRenderer& TForm1::Renderer() { return host_->Renderer(); }
Strobe& TForm1::StrobeImages() { return host_->StrobeImages(); }

void TForm1::BindModel() {
  auto host = std::make_unique<SceneHost>(*this);
  if (host_) {
    host->timer_mode = host_->timer_mode;
    host->export_frames = host_->export_frames;
    host->frame_number = host_->frame_number;
    host->run_start_clock = host_->run_start_clock;
    host->StrobeImages().data_lines = std::move(host_->StrobeImages().data_lines);
  }
  host_ = std::move(host);
  model->slot_listener = &media;
  BindEditor();
}

void TForm1::prepar_obj() { host_->prepar_obj(); }

void TForm1::deal_going_pic() {
  Renderer().deal_going_pic();
  Image1.Invalidate();
}

void TForm1::Draw_deng_shi_mian() { mech::Draw_deng_shi_mian(*model, equipotential_settings, surfaces); }

void TForm1::Auto_Draw_dianlixian(int n) {
  const LineCommandHooks hooks = LineHooks();
  mech::Auto_Draw_dianlixian(*model, fieldline_settings, surfaces, n,
                             {hooks.repaint, hooks.process_messages});
}

void TForm1::Draw_dianlixian(int x, int y) {
  mech::Draw_dianlixian(*model, fieldline_settings, surfaces, x, y);
  Image1.Invalidate();
}

void TForm1::RedrawChargeLines() {
  if (model->edit.selected_kind != kPointCharge) return;
  if (equipotential_settings.eqline_update == 1) {
    equipotential_settings.eqline_drawing = 1;
    Draw_deng_shi_mian();
    equipotential_settings.eqline_drawing = 0;
  }
  if (fieldline_settings.fieldline_update == 1) {
    fieldline_settings.fieldline_drawing = 1;
    Auto_Draw_dianlixian(fieldline_settings.fieldline_density);
    fieldline_settings.fieldline_drawing = 0;
  }
  Image1.Invalidate();
}

void TForm1::PreparePictures() {
  // Each picture the lesson shows and that cannot be drawn is said on the
  // status line, which the lesson's first run clears; a picture an object
  // keeps but does not show is no loss.
  std::vector<std::string> left_out;
  for (int i = 0; i < kMaxMovingObjects && model->objects[i].kind != 0; ++i) {
    gfx::Bitmap& picture = surfaces.obj_bitmap[i];
    const ObjectPicture& stored = media.objects[i];
    std::vector<std::string>* shown = model->objects[i].has_picture != 0 ? &left_out : nullptr;
    picture = gfx::Bitmap();
    if (!stored.bitmap.empty()) {
      if (auto loaded = DecodeCarriedPicture(stored.bitmap, ObjectPictureWords(i, *model), shown))
        picture = std::move(*loaded);
    }
    surfaces.obj_gif[i].reset();
    if (!stored.gif.empty()) {
      if (auto gif = DecodeCarriedGif(stored.gif, ObjectGifWords(i, *model), shown))
        surfaces.obj_gif[i] = std::make_unique<gfx::GifImage>(std::move(*gif));
    }
    picture.SetPixelFormat(32);
    KeyOpenedPicture(*model, i, picture);
  }
  // The background picture the file carries, placed as it was saved. One
  // that does not decode draws nothing but stays the lesson's, placement
  // and bytes, as the file reader and torvane-tool keep it.
  left_out_said_.objects = JoinLeftOut(left_out);
  surfaces.background_picture = gfx::Bitmap();
  if (!media.background.empty()) {
    if (auto loaded = DecodeCarriedPicture(media.background, kBackgroundWords, &left_out))
      surfaces.background_picture = std::move(*loaded);
  }
  if (!media.background_not_taken.empty()) left_out.push_back(media.background_not_taken);
  SetBackgroundMode(media.background_mode);
  PrepareFunGraphPictures(*model, media, surfaces);
  left_out_said_.all = JoinLeftOut(left_out);
  SetStatusText(left_out_said_.all);
}

// ---------------------------------------------------------------------------
// Start-up and shutdown
// ---------------------------------------------------------------------------

void TForm1::FormCreate() {
  locale_id = 0;
  decimal_kind = DecimalSeparatorKind();
  program_folder = io::ProgramFolder();
  // The player takes its timer mode from its tail, at its first activation.
  if (edition != Edition::Player) Host().timer_mode = ReadTimerMode(io::JoinPath(program_folder, "set.txt"));
  model->edit.redraw_pending = 0;

  // The drawing takes its fonts from the hidden labels.
  surfaces.axis_font = Label1.Font();
  surfaces.measure_font = Label2.Font();
  surfaces.measure_label_height = Label2.Height();
  surfaces.fun_graph_font = Label6.Font();
  surfaces.centre_font = Label7.Font();
  surfaces.gravity_font = Label9.Font();

  // Every note and auxiliary point starts with the note font.
  const gfx::Font& f = Label3.Font();
  auto fill = [&](FontFields& r, gfx::Color color) {
    r.font_charset = static_cast<uint8_t>(f.charset);
    r.font_color = static_cast<int32_t>(color);
    r.font_height = f.Height();
    r.font_pitch = static_cast<uint8_t>(f.pitch);
    r.font_size = f.Size();
    r.font_style = static_cast<uint8_t>(f.style);
  };
  for (ZHU_SHI& r : model->notes) {
    fill(r, f.color);
    r.font_name = f.name;
  }
  for (ZHU_SHI_S& r : model->multi_notes) {
    fill(r, gfx::Rgb(0, 0, 255));
    r.font_name = f.name;
  }
  for (GU_DING_DIAN& r : model->points) {
    fill(r, f.color);
    r.font_name = f.name;
  }

  model->engine.engine_running = 0;
  model->engine.tick_enabled = 1;
  SyncRunTimer();
  wood_bitmap1.reset();
  wood_bitmap2.reset();
  model->edit.skip_mouse_events = 0;
  Host().export_frames = 0;
  Host().frame_number = 0;

  // A player has no animation export, so frames in its folder are not its own.
  if (edition != Edition::Player) DeleteOldFrames();
  Image1.SetCursor(ui::Cursor::Cross);
}

void TForm1::DeleteOldFrames() {
  // Frames of an earlier animation export, up to the first one missing.
  std::error_code ec;
  for (int n = 0;; ++n) {
    auto frame = std::filesystem::path(program_folder) / "picture" / (std::to_string(n) + ".bmp");
    if (!std::filesystem::remove(frame, ec)) break;
  }
}

void TForm1::FormShow() {
  // The examples are laid out beside the program in "examples".
  OpenDialog1.settings.initial_dir = io::JoinPath(program_folder, "examples");
  OpenDialog2.settings.initial_dir = OpenDialog1.settings.initial_dir;
  if (startup_login) {
    ShowSplash();
    StartupLogin();
  }
  ResetVariableTable(model->variables);
  // A player binds its experiment as its window is shown, so that the
  // window's first picture is the scene, not a black area while the
  // executable's tail is read; the activation that follows finds it done.
  if (edition == Edition::Player) PlayerActivate();
}

void TForm1::FormActivate() {
  if (edition == Edition::Player) return PlayerActivate();
  if (window_closing == 1 || window_activated == 1) return;
  for (ui::MenuItem* item : {&N4, &N5, &N7, &N34, &N70, &N76, &N92}) item->SetEnabled(false);
  for (ui::SpeedButton* b :
       {&SpeedButton6, &SpeedButton8, &SpeedButton9, &SpeedButton1, &SpeedButton2, &SpeedButton3}) {
    b->SetEnabled(false);
  }
  window_activated = 1;
  model->ResetExperiment();
  background_mode = 1;
  model->edit.scene_ready = 0;
  file_name = command_line_file;

  if (file_name.empty()) {
    EnableSceneCommands();
    model->edit.toolbox_shown = 1;
    N94.SetChecked(true);
    model->ResetExperiment();
    model->edit.scene_mode = 0;
    model->edit.scene_ready = 1;
    model->edit.current_tool = 0;
    // Half the scene, less the component box's width.
    const int toolbox_width = Form31 ? Form31->Width() : 0;
    model->settings.origin_x = Image1.Width() / 2 - toolbox_width;
    model->settings.origin_y = Image1.Height() / 2;
  } else {
    // The file is read whole into a fresh model, which replaces the current
    // one only when all of it was read and checked.
    OpenResult result = LoadExperiment(file_name, model.get(), model, media);
    // A read the process's ending cut: the window is on its way out, and
    // nobody is there to read a box.
    if (!result.Ok() && io::EndingHasBegun()) {
      file_name.clear();
      return;
    }
    // A file that was refused is never the one 保存 writes to: it may be
    // anything (a picture, a document), and saving asks for a name instead.
    // A lesson cut short was opened: only its contents fell short, so it
    // is refused as a file that is not read whole, commands enabled.
    if (result.status == OpenStatus::kCannotOpen && !result.ends_early) {
      file_name.clear();
      // A file that is there and was not read is named, with why.
      if (!result.reason.empty())
        sys::Ui().MessageBox(result.reason, sys::Tr(2, "提示"), sys::Buttons::OkCancel);
      else
        sys::Ui().MessageBox("Can not open this file ,please check you system.", "warning",
                             sys::Buttons::OkCancel);
      return;
    }
    EnableSceneCommands();
    model->edit.toolbox_shown = 1;
    N94.SetChecked(true);
    if (!result.Ok()) {
      // Named: the file given may be another lab's (a circuit player).
      const std::string refused = text::WellFormedUtf8(file_name);
      file_name.clear();
      model->ResetExperiment();
      ShowComponentBox();
      sys::Ui().MessageBox(result.ends_early
                               ? result.reason
                               : OpenFailureWords(sys::Tr(18, "这是一个无效的实验文件，或版本不同。"), result, refused),
                           sys::Tr(2, "提示"), sys::Buttons::Ok);
      MarkSaved();
      return;
    }
    BindModel();
    PreparePictures();
    AfterExperimentLoaded();
    model->edit.scene_mode = 0;
    model->edit.scene_ready = 1;
    model->edit.current_tool = 0;
  }
  if (model->edit.toolbox_shown) ShowComponentBox();
  prepar_obj();
  MarkSaved();
}

void TForm1::FormResize() {
  if (player) {
    PlaceLinkButton();
    PlaceTimeLabel(130);
  }
  FitScenePicture();
  if (model->edit.scene_ready == 1) {
    RedrawAtNewSize();
  } else if (player) {
    DrawGroundPicture();
  }
}

void TForm1::Panel2Resize() {
  FitScenePicture();
  RedrawAtNewSize();
}

void TForm1::RedrawAtNewSize() {
  if (model->engine.engine_running) {
    // The whole frame at once: the next tick may be a while away.
    Renderer().ComposeRunFrame();
    Image1.Invalidate();
  } else if (model->engine.snapshot_held == 1) {
    // A paused run is shown where it stands: the design rebuild would put
    // every object back at its start while the run's time went on.
    Renderer().redraw();
    Image1.Invalidate();
  } else {
    prepar_obj();
  }
}

void TForm1::FormClose(ui::CloseAction& action) {
  // A player saves nothing.
  if (edition != Edition::Player && !AskToSaveChanges()) {
    action = ui::CloseAction::None;
    return;
  }
  window_closing = 1;
  model->edit.current_tool = 0;
  model->ResetExperiment();
  model->edit.skip_mouse_events = 0;
  Timer1.SetEnabled(false);
}

void TForm1::FormDestroy() {}

void TForm1::SyncRunTimer() { Timer1.SetEnabled(TicksWanted(*model, Host())); }

void TForm1::ApplicationEvents1Message(int key) {
  if (key != ui::kKeyEscape) return;
  equipotential_settings.eqline_drawing = 0;
  fieldline_settings.fieldline_drawing = 0;
}

// ---------------------------------------------------------------------------
// Commands
// ---------------------------------------------------------------------------

void TForm1::N6Click() { Close(); }

void TForm1::ShowFileName() { host_->SetCaption(DesignCaption(file_name)); }

void TForm1::EnableSceneCommands() {
  scene_commands_on_ = true;
  ApplyCommandAvailability(Phase());
}

void TForm1::RunModeCommands(bool enabled) {
  const WindowPhase design = scene_commands_on_ ? WindowPhase::Design : WindowPhase::NoScene;
  ApplyCommandAvailability(enabled ? design : WindowPhase::Running);
}

void TForm1::N11Click() {
  DeleteOldFrames();
  // Numbered from 0 whatever ended the last export.
  Host().frame_number = 0;
  Host().export_frames = 1;
  SpeedButton1Click();
}

void TForm1::SpeedButton1Click() { mech::SpeedButton1Click(*model, Host()); }
void TForm1::SpeedButton2Click() { mech::SpeedButton2Click(*model, Host()); }
void TForm1::SpeedButton3Click() { mech::SpeedButton3Click(*model, Host()); }

void TForm1::N93Click() {
  N93.SetChecked(!N93.Checked());
  ControlBar1.SetVisible(N93.Checked());
  FitScenePicture();
  prepar_obj();
}

void TForm1::N49Click() {
  N49.SetChecked(!N49.Checked());
  StatusBar1.SetVisible(N49.Checked());
  FitScenePicture();
  prepar_obj();
}

LineCommandHooks TForm1::LineHooks() {
  LineCommandHooks hooks;
  hooks.busy_cursor = [this](bool busy) {
    Image1.SetCursor(busy ? ui::Cursor::HourGlass : ui::Cursor::Cross);
  };
  hooks.process_messages = [] {
    if (ui::Application* app = ui::Application::Instance()) app->ProcessMessages();
  };
  hooks.repaint = [this] { Image1.Repaint(); };
  hooks.show_modal = show_line_settings;
  return hooks;
}

void TForm1::N98Click() { EquipotentialCommand(this, *model, equipotential_settings, surfaces, LineHooks()); }

void TForm1::N99Click() { FieldLineCommand(this, *model, fieldline_settings, surfaces, LineHooks()); }

void TForm1::SpeedButton10Click() {
  // Before a scene, or on a damaged scale, there is nothing to zoom.
  if (model->edit.scene_ready != 1 || !(model->settings.scale > 0)) return;
  model->settings.scale *= 0.8333333333333334;
  model->settings.zoom *= 0.8333333333333334;
  if (!model->engine.engine_running) prepar_obj();
}

void TForm1::SpeedButton5Click() {
  if (model->edit.scene_ready != 1 || !(model->settings.scale > 0)) return;
  model->settings.scale *= 1.2;
  model->settings.zoom *= 1.2;
  if (!model->engine.engine_running) prepar_obj();
}

void TForm1::PopupMenu1Popup() { ApplyCommandAvailability(Phase()); }

// ---------------------------------------------------------------------------
// What the engine shows through the window
// ---------------------------------------------------------------------------

void TForm1::SetTimeLabel(const std::string& text) { Label4.SetCaption(text); }

void TForm1::SetStatusText(const std::string& text) { StatusBar1.Panels(1).SetText(text); }

void TForm1::ShowRunAppearance(bool running) {
  if (running && Form31) Form31->Hide();  // shown again by Stop when wanted
  // Paste, delete and properties would change tables the run restores.
  for (ui::SpeedButton* b : {&SpeedButton17, &SpeedButton18, &SpeedButton19}) Allow(*b, !running);
  RunModeCommands(!running);
  Allow(SpeedButton2, running);
  if (running) Allow(SpeedButton3, true);  // Stop disables it after its redraw
  Label4.SetVisible(running);
  Panel_t.SetWidth(running ? kTimePanelRunWidth : kTimePanelDesignWidth);
}

void TForm1::SetPauseButtonDown(bool down) {
  // Only the pause button's own state changes here, never its group's.
  SpeedButton3.SetDown(down);
  // The real-time window's 暂停 stands for the same run: a pause that came
  // from elsewhere (a program, the pause time) shows on it too.
  if (real_time_window) real_time_window->ShowPaused(down);
}

void TForm1::EnablePauseButton(bool enabled) { Allow(SpeedButton3, enabled); }

void TForm1::StartAnimationBuilder() {
  // The animation builder is a separate Windows program beside the lab;
  // frames stay in the picture folder when it is not there.
  const std::string builder = io::JoinPath(program_folder, "avi.exe");
  std::error_code ec;
  if (std::filesystem::exists(builder, ec)) sys::Ui().ShellOpen(builder);
}

}  // namespace mech

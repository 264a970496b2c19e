#pragma once
// TorvaneWeb's control: plays one mechanics courseware in a page. Each
// instance owns its whole experiment (model, surfaces, engine host) and its
// own private folder, so two controls on a page play apart; only the pixels
// of pictures decoded from the same picture file are shared through the
// page, until a control draws on its copy, and the bytes of a courseware
// file the page's objects name, which are read or downloaded once for all
// of them. The page puts Caption (its address) and then FileName.
#include <functional>
#include <memory>
#include <string>

#include "mechanics/files/experiment_media.h"
#include "mechanics/model/model.h"
#include "mechanics/model/tick.h"
#include "mechanics/render/scene_view.h"
#include "platform/gfx/picture_share.h"
#include "platform/net/http_download.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/menu.h"
#include "platform/ui/panel.h"
#include "platform/ui/scroll_box.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/timer.h"
#include "shells/web/courseware_download.h"
#include "shells/web/page_courseware.h"

namespace shells {

inline constexpr char kMakerSite[] = "www.quillmark.cn";
inline constexpr char kWebCaptionPrefix[] = "Torvane   Ver 5.0 专业版     ";
inline constexpr char kCoursewareTooLarge[] = "文件太大,不能打开";
// A download the memory left could not hold.
inline constexpr char kDownloadNoMemory[] = "内存不足,不能收下这个课件";

class TQuillmarkVxActiveFormX : public ui::Panel {
 public:
  explicit TQuillmarkVxActiveFormX(ui::Control& parent);
  ~TQuillmarkVxActiveFormX() override;

  // ---- the control's contract -----------------------------------------
  // Caption: a put is the page's address; reading gives the control's
  // caption, which every redraw of the design scene sets to the courseware.
  void SetCaption(const std::string& caption);
  const std::string& Caption() const { return caption_; }
  // FileName: a put loads (a local file) or downloads (an http address) the
  // courseware named relative to the page's address; a get yields no text.
  // Throws std::invalid_argument for a name too long to resolve, as the
  // control's interface returns an error to the page.
  void SetFileName(const std::string& name);
  std::string FileName() const { return {}; }
  std::function<void()> on_click;
  std::function<void()> on_dbl_click;

  // ---- the control form ------------------------------------------------
  ui::Panel Panel1;
  ui::SpeedButton SpeedButton1, SpeedButton2, SpeedButton3;
  ui::Label Label4, Label5;
  ui::Panel Panel2;
  // The scene keeps the control form's size; a smaller box on the page
  // scrolls over it.
  ui::ScrollBox SceneBox;
  ui::Image Image1;
  ui::Timer Timer1;  // armed only while a run advances (mech::TicksWanted)
  void SyncRunTimer();
  ui::PopupMenu PopupMenu1;
  ui::MenuItem N1{"运行"}, N2{"停止"}, N3{"暂停\\继续"}, N4{"-"}, N5{"等势面"}, N6{"电力线"};
  net::HttpDownload NMHTTP1;

  // What the instance owns. The control plays and never saves: once its
  // pictures are decoded, the picture files they came from are not kept.
  std::unique_ptr<mech::Model> model;
  mech::ExperimentMedia media;
  // The page's decoded pictures, shared by its controls; none: decoded alone.
  gfx::PictureShare* picture_share = nullptr;
  // The page's courseware files, read or downloaded once for its controls;
  // none: this control reads and downloads its own.
  PageCourseware* page_courseware = nullptr;
  // The viewer was handed the courseware itself, not a page: downloaded
  // bytes that are no mechanics courseware say there is nothing to play, as
  // the viewer says of such a file on disk.
  bool plays_file_alone = false;
  mech::RenderSurfaces surfaces;
  std::string courseware_file;
  std::string sound_folder;      // private to this instance
  std::string download_file;     // where a download is written, in sound_folder
  // What the caption names: the courseware's path, or the address it was
  // downloaded from (not the private file it was written to).
  std::string courseware_shown;

  void OpenCoursewareFile(const std::string& path);
  // The courseware reader: empties the instance and reads courseware_file
  // (on the loop, when its page reads there).
  void Button1Click();
  void SpeedButton1Click();
  void SpeedButton2Click();
  void SpeedButton3Click();
  void N5Click();
  void N6Click();
  mech::EngineHost& Host();

  // The download's handlers.
  void NMHTTP1Connect();
  void NMHTTP1PacketRecvd(int64_t received, int64_t total);
  void NMHTTP1Success(CoursewareBytes body);
  // Plays what was downloaded from `url` for it (by the viewer).
  void PlayDownloaded(const std::string& url, CoursewareBytes body);
  void NMHTTP1Failure(const net::DownloadFailure& failed);

 private:
  class ControlHost;
  void EmptyInstance();
  // Empties the instance after a courseware was read into it and is not
  // played after all; nothing runs.
  void Unload();
  // Reads the courseware `bytes` into the emptied instance, letting go of
  // them as soon as they are read, before its pictures are decoded;
  // `readable` false: refused as damaged, unread; `downloaded`: they came
  // over HTTP (from download_.Sought()), and are written to download_file
  // once read.
  void ReadInto(CoursewareBytes bytes, bool readable, bool downloaded = false);
  void ShowDownloadFailure(const std::string& said);
  CoursewareDownload download_{NMHTTP1};
  // The courseware file being read on the loop.
  std::unique_ptr<PageCourseware::QueuedRead> reading_;
  // Plays the courseware file read, or says why not.
  void TakeCourseware(SharedCourseware file);
  void BindModel();
  void FitScene();
  std::unique_ptr<ControlHost> host_;
  std::string page_address_;
  std::string caption_;
};

}  // namespace shells

#pragma once
// LumoraWeb's control: plays one optics courseware (an optics document
// closed by the "VQSEXE" trailer) in a page, with its own scene, tracer runs
// and mouse tools. Only what never changes is shared through the page: the
// bytes of a courseware file its objects name, read or downloaded once for
// all of them, and the pictures decoded from the same stored bytes. The page
// puts Caption (its address) and then FileName.
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "optics/document/document.h"
#include "optics/scene/annotation.h"
#include "optics/scene/optics_scene.h"
#include "platform/gfx/image_list.h"
#include "platform/net/http_download.h"
#include "platform/ui/image.h"
#include "platform/ui/panel.h"
#include "platform/ui/scroll_box.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/status_bar.h"
#include "shells/web/courseware_download.h"
#include "shells/web/page_courseware.h"

namespace shells {

inline constexpr char kOpticsNotCourseware[] = "生成网络课件有错误";
inline constexpr char kOpticsCannotOpen[] = "不能打开文件1";

class TLumoraEX : public ui::Panel {
 public:
  explicit TLumoraEX(ui::Control& parent);
  ~TLumoraEX() override;

  // ---- the control's contract -----------------------------------------
  void SetCaption(const std::string& caption) { caption_ = caption; }
  const std::string& Caption() const { return caption_; }
  // Throws std::invalid_argument for a name too long to resolve.
  void SetFileName(const std::string& name);
  std::string FileName() const { return {}; }

  // ---- the control form ------------------------------------------------
  ui::Panel Panel2;
  ui::SpeedButton runbtn, stopbtn;
  ui::StatusBar LumoraStatusBar;
  ui::ScrollBox ImageNetworkBox;
  ui::Image DrawUintWorkAroundImage;
  ui::Image ImageRes;  // the imaging systems' resource picture, hidden
  gfx::ImageList ToolImageList;  // made as the player's; the control uses none of it
  net::HttpDownload NMHTTP1;
  std::unique_ptr<optics::OpticsScene> scene;
  std::string document_file;
  std::string download_file;  // in a folder private to this instance
  // The page's courseware files and decoded pictures, shared by its
  // controls; none: this control reads, downloads and decodes its own.
  PageCourseware* page_courseware = nullptr;
  optics::BoxPictureShare* picture_share = nullptr;
  // The viewer was handed the file itself, not a page: a bare optics
  // document plays too (what an optics editor saves, double-clicked), and
  // downloaded bytes that are neither say there is nothing to play, as the
  // viewer says of such a file on disk.
  bool plays_file_alone = false;

  void ActiveFormCreate();
  void runbtnClick();
  void stopbtnClick();
  void OpenPageClick();
  void NMHTTP1Success(const CoursewareBytes& body);
  void NMHTTP1Failure(const net::DownloadFailure& failed);
  // Plays what was downloaded from `url` for it (by the viewer).
  void PlayDownloaded(const std::string& url, const CoursewareBytes& body);

 private:
  CoursewareDownload download_{NMHTTP1};
  // The courseware file being read on the loop.
  std::unique_ptr<PageCourseware::QueuedRead> reading_;
  // Opens the courseware file its page read (`file`), or reads it itself
  // when it has no page.
  void TakeFile(SharedCourseware file);
  // Whether a document was opened and plays.
  bool playing_ = false;
  void ShowMessage(const std::string& text);
  // A courseware refused, `said` in its box and its first line on the
  // status line after the name of `where` (the file or address sought). A
  // control that plays nothing yet then offers nothing to run; one that
  // plays a document keeps it, as a failed check leaves the scene.
  void Refused(const std::string& said, const std::string& where);
  // The scene shown goes, and nothing plays: what the page holds no more.
  void LetGoOfScene();
  // What reading a courseware gave: its messages, or the scene it read;
  // `where` names the file or address read.
  void ShowOpened(optics::ReadResult result, const std::string& where);
  // Whether the page's budget for its controls' pictures takes the
  // courseware `bytes` in place of what this control shows; when not, the
  // control shows nothing any more and says why. `keys`: the stored
  // pictures' keys it weighed them by.
  bool PageTakes(std::span<const uint8_t> bytes, std::vector<optics::BoxPictureShare::KnownKey>& keys,
                 const std::string& where);
  // The courseware `bytes` read into the scene, when the page's budget takes
  // them (PageTakes); the page's shared pictures take each stored picture's
  // key as the budget worked it out. `sent`: they came over HTTP.
  std::optional<optics::ReadResult> ReadTaken(std::span<const uint8_t> bytes, const std::string& where,
                                              bool sent);
  void BindMouse();
  std::string caption_;
};

}  // namespace shells

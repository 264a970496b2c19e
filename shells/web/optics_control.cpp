#include "shells/web/optics_control.h"

#include <algorithm>
#include <stdexcept>

#include "mechanics/render/button_glyphs.h"
#include "optics/app/pointer_position.h"
#include "optics/document/document.h"
#include "optics/edit/mouse_tools.h"
#include "optics/scene/factory.h"
#include "optics/scene/imaging_system.h"
#include "optics/scene/tool_images.h"
#include "optics/tracer/tracer.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/picture_key.h"
#include "platform/io/files.h"
#include "platform/sys/interaction.h"
#include "platform/text/cp936.h"
#include "platform/text/file_errors.h"
#include "platform/ui/application.h"
#include "platform/ui/glyph_button.h"
#include "shells/web/mechanics_control.h"
#include "shells/web/page.h"
#include "shells/web/second_look.h"

namespace shells {

namespace {
constexpr int kSceneWidth = 1024;
constexpr int kSceneHeight = 735;
// The status panel a refusal is said in, as wide as it needs then.
constexpr int kStatusPanelWidth = 80;

optics::MouseButton ToButton(ui::MouseButton b) {
  if (b == ui::MouseButton::Left) return optics::MouseButton::Left;
  return b == ui::MouseButton::Right ? optics::MouseButton::Right : optics::MouseButton::Middle;
}
}  // namespace

TLumoraEX::TLumoraEX(ui::Control& parent)
    : ui::Panel(parent),
      Panel2(*this),
      runbtn(Panel2),
      stopbtn(Panel2),
      LumoraStatusBar(*this),
      ImageNetworkBox(*this),
      DrawUintWorkAroundImage(ImageNetworkBox),
      ImageRes(*this),
      ToolImageList(optics::ToolImages()) {
  SetBevelOuter(ui::Bevel::None);
  ImageRes.Picture() = optics::ImagingResourcePicture();
  ImageRes.SetBounds(0, 0, ImageRes.Picture().Width(), ImageRes.Picture().Height());
  ImageRes.Hide();
  Panel2.SetAlign(ui::Align::Top);
  Panel2.SetHeight(33);
  runbtn.SetBounds(8, 4, 25, 25);
  runbtn.SetCaption("运行");
  runbtn.SetHint("运行");
  runbtn.SetFlat(true);
  stopbtn.SetBounds(33, 4, 25, 25);
  stopbtn.SetCaption("停止");
  stopbtn.SetHint("停止");
  stopbtn.SetFlat(true);
  stopbtn.SetEnabled(false);
  // Nothing runs before a document is opened.
  runbtn.SetEnabled(false);
  // 25 pixels hold a picture, not a caption: the captions are the hints.
  ui::ShowGlyphOnly(runbtn, mech::RunButtonGlyph(mech::RunGlyph::Run));
  ui::ShowGlyphOnly(stopbtn, mech::RunButtonGlyph(mech::RunGlyph::Stop));
  runbtn.on_click = [this] { runbtnClick(); };
  stopbtn.on_click = [this] { stopbtnClick(); };
  LumoraStatusBar.SetAlign(ui::Align::Bottom);
  LumoraStatusBar.AddPanel(50);
  LumoraStatusBar.AddPanel(50);
  LumoraStatusBar.AddPanel(kStatusPanelWidth);
  LumoraStatusBar.AddPanel(50, std::string("Quillmark  ") + kMakerSite);
  DrawUintWorkAroundImage.SetCursor(ui::Cursor::Cross);
  NMHTTP1.SetMaxBytes(CoursewareMostBytes(kOpticsClassId));
  // Downloads go to a folder of this instance inside the private one.
  if (const std::string folder = InstanceFolder("optics"); !folder.empty())
    download_file = io::JoinPath(folder, "optgx.exo");
  ActiveFormCreate();
}

TLumoraEX::~TLumoraEX() {
  download_.Forget();
  if (page_courseware) page_courseware->Pictures().Release(this);
}

namespace {

// Whether a picture box keeps the stored BMP as its bitmap alone: a plain
// one of 24 or 32 bits, as this system stores every picture, whose header
// says of its pixels what the bitmap's own does and whose rows carry
// nothing the bitmap would not write back (zero padding, a zero fourth
// byte). Read from the bytes, as the box reads them, without decoding.
bool KeptAsItsBitmap(std::span<const uint8_t> stored, uint64_t row_bytes) {
  const std::optional<gfx::BmpHeaderFields> h = gfx::ReadBmpHeader(stored);
  if (!h || h->header_size != 40 || (h->bpp != 24 && h->bpp != 32) || h->compression != 0 || h->offset != 54 ||
      h->top_down || h->planes != 1 || h->colours_used != 0 || stored.size() != 54 + row_bytes * uint64_t(h->height))
    return false;
  const uint64_t used = uint64_t(h->width) * (h->bpp / 8);
  for (uint64_t y = 0; y < uint64_t(h->height); ++y) {
    const uint8_t* row = stored.data() + 54 + y * row_bytes;
    if (std::any_of(row + used, row + row_bytes, [](uint8_t v) { return v != 0; })) return false;
    if (h->bpp == 32)
      for (uint64_t x = 3; x < used; x += 4)
        if (row[x] != 0) return false;
  }
  return true;
}

// What a picture box keeps of a stored picture: its bitmap, and the stored
// BMP beside it unless the bitmap writes that BMP itself; any other is read
// by Qt in 32 bits first.
PagePicture BoxPictureWeight(std::span<const uint8_t> stored, const gfx::PictureKey& key) {
  const DecodedBytes decoded = WeighDecodedPicture(stored);
  const std::optional<gfx::BmpHeaderFields> h = gfx::ReadBmpHeader(stored);
  const uint64_t row_bytes = h ? (uint64_t(h->width) * h->bpp + 31) / 32 * 4 : 0;
  const uint64_t copy = decoded.kept > 0 && KeptAsItsBitmap(stored, row_bytes) ? 0 : stored.size();
  return {key, decoded.kept + copy, decoded.decoding + copy};
}

}  // namespace

bool TLumoraEX::PageTakes(std::span<const uint8_t> bytes, std::vector<optics::BoxPictureShare::KnownKey>& keys,
                          const std::string& where) {
  if (!page_courseware) return true;
  // Each picture the document stores is weighed by its headers, found by
  // reading the document without decoding any (a 1-bit or run-length
  // bitmap decodes to 24 or even hundreds of times its bytes); the
  // courseware's bytes, held while it is read, are weighed as its own.
  // Objects of one courseware hold its pictures once, and so count once.
  std::vector<PagePicture> pictures;
  for (const std::span<const uint8_t> stored : optics::StoredPictures(bytes)) {
    keys.push_back({stored, gfx::PictureKeyOf(stored)});
    pictures.push_back(BoxPictureWeight(stored, keys.back().key));
  }
  std::string why;
  if (page_courseware->Pictures().HoldIfRoom(this, std::move(pictures), &why, bytes.data())) return true;
  LetGoOfScene();
  const size_t line_end = std::min(why.find('\n'), why.size());
  Refused(why.substr(0, line_end) + "（" + where + "）" + why.substr(line_end), where);
  return false;
}

void TLumoraEX::LetGoOfScene() {
  scene->ResetScene();
  scene->Running = false;
  scene->RedrawScene();
  DrawUintWorkAroundImage.Invalidate();
  playing_ = false;
}

void TLumoraEX::ShowMessage(const std::string& text) {
  const ui::Application* app = ui::Application::Instance();
  sys::Ui().MessageBox(text, app ? app->Title() : "LumoraWeb", sys::Buttons::Ok);
}

void TLumoraEX::Refused(const std::string& said, const std::string& where) {
  LumoraStatusBar.Panels(2).SetTextWhole(CoursewareStatus(where, said.substr(0, said.find('\n'))), kStatusPanelWidth);
  if (!playing_) {
    // Blank, as a refused mechanics object is: an empty document's page
    // would look like a scene ready to run. The pointer finds nothing.
    runbtn.SetEnabled(false);
    stopbtn.SetEnabled(false);
    scene->drawing.Fill(gfx::clWhite);
    DrawUintWorkAroundImage.on_mouse_down = nullptr;
    DrawUintWorkAroundImage.on_mouse_move = nullptr;
    DrawUintWorkAroundImage.on_mouse_up = nullptr;
    DrawUintWorkAroundImage.Invalidate();
  }
  ShowMessage(said);
}

void TLumoraEX::ActiveFormCreate() {
  ImageNetworkBox.SetAlign(ui::Align::Client);
  ImageNetworkBox.SetDoubleBuffered(true);
  scene = std::make_unique<optics::OpticsScene>(kSceneWidth, kSceneHeight);
  DrawUintWorkAroundImage.SetBounds(0, 0, kSceneWidth, kSceneHeight);
  ImageNetworkBox.SetContentSize(kSceneWidth, kSceneHeight);
  DrawUintWorkAroundImage.SetPicture(&scene->drawing);
  optics::FillNewDocumentHeader(scene->DocumentHeader);
  scene->ResetScene();
  BindMouse();
  scene->RedrawScene();
  DrawUintWorkAroundImage.Invalidate();
}

void TLumoraEX::BindMouse() {
  DrawUintWorkAroundImage.on_mouse_down = [this](ui::MouseButton b, ui::ShiftState, int x, int y) {
    optics::DefaultMouseDown(*scene, ToButton(b), x, y);
    DrawUintWorkAroundImage.Invalidate();
  };
  DrawUintWorkAroundImage.on_mouse_move = [this](ui::ShiftState s, int x, int y) {
    optics::DefaultMouseMove(*scene, (s & ui::kLeft) != 0, x, y);
    optics::ShowPointerPosition(LumoraStatusBar, x, y);
    DrawUintWorkAroundImage.Invalidate();
  };
  DrawUintWorkAroundImage.on_mouse_up = [this](ui::MouseButton b, ui::ShiftState, int x, int y) {
    optics::DefaultMouseUp(*scene, ToButton(b), x, y);
    DrawUintWorkAroundImage.Invalidate();
  };
}

void TLumoraEX::runbtnClick() {
  if (!scene->Running) {
    optics::CanvasTraceOutput out(scene->DrawingCanvas(), *scene->Page);
    optics::TraceScene(*scene, out);
    scene->Running = true;
    DrawUintWorkAroundImage.Invalidate();
  }
  runbtn.SetEnabled(false);
  stopbtn.SetEnabled(true);
}

void TLumoraEX::stopbtnClick() {
  scene->Running = false;
  scene->RedrawScene();
  DrawUintWorkAroundImage.Invalidate();
  runbtn.SetEnabled(true);
  stopbtn.SetEnabled(false);
}

void TLumoraEX::SetFileName(const std::string& name) {
  // The optics control's prefix test takes no blanks before "http".
  std::string why;
  const std::optional<CoursewareSource> source = ResolveCoursewareName(caption_, name, false, &why);
  if (!source) throw std::invalid_argument(optics::Because(kOpticsCannotOpen, why));
  // A courseware put after a download, or after a file still being read,
  // is what plays, whichever arrives last.
  download_.Forget();
  reading_.reset();
  if (source->http) {
    download_.Start(page_courseware, source->location,
                    {nullptr, nullptr, [this](CoursewareBytes body) { NMHTTP1Success(body); },
                     [this](const net::DownloadFailure& f) { NMHTTP1Failure(f); }});
    return;
  }
  document_file = source->location;
  OpenPageClick();
}

void TLumoraEX::OpenPageClick() {
  scene->SharedPictures = picture_share;
  reading_.reset();
  if (page_courseware) {
    // Read whole, as the page's other controls read it, in its turn among
    // them; a file past what a courseware may be, or one that cannot be
    // read, is refused by the reader of the path, which says so in its own
    // words without reading it.
    reading_ = page_courseware->ReadOnLoop(document_file, static_cast<uint64_t>(CoursewareMostBytes(kOpticsClassId)),
                                           {nullptr, [this](SharedCourseware file) { TakeFile(std::move(file)); }});
    return;
  }
  TakeFile({});
}

void TLumoraEX::TakeFile(SharedCourseware file) {
  if (page_courseware) {
    if (file.status == io::LimitedRead::kRead) {
      std::optional<optics::ReadResult> read = ReadTaken(*file.bytes, text::WellFormedUtf8(document_file), false);
      file = {};
      if (read) ShowOpened(std::move(*read), text::WellFormedUtf8(document_file));
      return;
    }
    if (file.page_full) {
      const std::string where = text::WellFormedUtf8(document_file);
      LetGoOfScene();
      Refused(PageReadFullMessage(page_courseware, where, file.size), where);
      return;
    }
  }
  optics::ReadResult read;
  const auto open = [&] {
    read = optics::OpenDocumentPath(*scene, document_file, !plays_file_alone);
    return read.unreadable && read.unreadable_reason == io::kFileMissing;
  };
  // The page looked twice already for a file it found missing.
  if (page_courseware)
    open();
  else
    LookTwice(document_file, open);
  if (read.unreadable && !read.cut_short) read.unreadable_reason = SoughtFile(document_file, read.unreadable_reason);
  ShowOpened(std::move(read), text::WellFormedUtf8(document_file));
}

void TLumoraEX::ShowOpened(optics::ReadResult result, const std::string& where) {
  // The reader of a compiled player, with this control's word for a file
  // that is no courseware. Its checks come before anything changes: a file
  // refused by them leaves the scene as it was, a running trace included;
  // a file that passes replaces the scene, which then stands still.
  // A courseware cut short (a copy or a download stopped part-way) is
  // said so, naming it, as a mechanics one is: no other fault to look for.
  if (result.cut_short) {
    Refused(text::CannotOpenFile(where, result.unreadable_reason), where);
    return;
  }
  if (result.unreadable) {
    Refused(optics::Because(kOpticsCannotOpen, result.unreadable_reason), where);
    return;
  }
  const std::string_view bad_exe = optics::kMsgBadExe, damaged = optics::kMsgDamaged;
  bool refused = false;
  for (std::string& m : result.messages) {
    // What is no courseware, or a damaged one, names where it came from,
    // before why ("（WHY）" follows the reader's words).
    for (const std::string_view words : {bad_exe, damaged}) {
      if (!optics::MessageIs(m, words)) continue;
      const std::string said = words == bad_exe ? kOpticsNotCourseware : std::string(words);
      const std::string_view open = "（";
      const std::string_view why = std::string_view(m).substr(words.size());
      m = why.starts_with(open) ? said + "（" + where + "：" + std::string(why.substr(open.size()))
                                : optics::Because(said, where);
      break;
    }
    if (optics::MessageIs(m, optics::kMsgUnknownClass)) {
      ShowMessage(m);
      continue;
    }
    // Any other message ended the reading: nothing of a courseware read in
    // part is shown (damaged, or past a bound), as of one refused whole.
    if (result.opened && !refused) LetGoOfScene();
    refused = true;
    Refused(m, where);
  }
  if (result.opened && !refused) {
    playing_ = true;
    LumoraStatusBar.Panels(2).SetTextWhole("", kStatusPanelWidth);
    BindMouse();
    scene->RedrawScene();
    DrawUintWorkAroundImage.Invalidate();
    runbtn.SetEnabled(true);
    stopbtn.SetEnabled(false);
  }
}

void TLumoraEX::NMHTTP1Success(const CoursewareBytes& body) {
  // Handed over by itself, what came that is no optics courseware or
  // document says what was sought and that there is nothing to play, as the
  // same file on disk says.
  if (plays_file_alone && CoursewareClassId(*body) != kOpticsClassId) {
    Refused(std::string(kNothingToShow) + "（" + download_.NotCoursewareWhy(*body, "光学") + "）", download_.Sought());
    return;
  }
  if (std::string not_kept; !KeepDownload(page_courseware, body, download_file, download_.Sought(), &not_kept)) {
    Refused(not_kept, download_.Sought());
    return;
  }
  document_file = download_file;
  // Read from the downloaded bytes themselves, as the file holds them: a
  // courseware of photographs is not held a second time while it is read.
  scene->SharedPictures = picture_share;
  if (std::optional<optics::ReadResult> read = ReadTaken(*body, download_.Sought(), true))
    ShowOpened(std::move(*read), download_.Sought());
}

std::optional<optics::ReadResult> TLumoraEX::ReadTaken(std::span<const uint8_t> bytes, const std::string& where,
                                                       bool sent) {
  // An empty file named on a page is said to be one, not a courseware
  // that lost its mark.
  if (bytes.empty() && !plays_file_alone) {
    Refused(text::CannotOpenFile(where, NotCoursewareWords(bytes, "光学", sent)), where);
    return std::nullopt;
  }
  std::vector<optics::BoxPictureShare::KnownKey> keys;
  if (!PageTakes(bytes, keys, where)) return std::nullopt;
  // The keys name views of `bytes`, held through the read and forgotten
  // after it, whatever ends it.
  struct Forget {
    optics::BoxPictureShare* share;
    ~Forget() {
      if (share) share->KnowKeys({});
    }
  } forget{scene->SharedPictures};
  if (scene->SharedPictures) scene->SharedPictures->KnowKeys(std::move(keys));
  return plays_file_alone ? optics::OpenDocumentFile(*scene, bytes) : optics::OpenCompiledDocument(*scene, bytes);
}

void TLumoraEX::PlayDownloaded(const std::string& url, const CoursewareBytes& body) {
  download_.Took(url);
  NMHTTP1Success(body);
}

void TLumoraEX::NMHTTP1Failure(const net::DownloadFailure& failed) {
  // One longer than any courseware is too large, as the reader says of
  // such a file; a server's error page (a 404) and an address that does
  // not answer are a failed download, in the words TorvaneWeb says it.
  // Each names the address sought and why.
  const std::string sought = download_.Sought();
  if (failed.kind == net::DownloadFailure::kTooLarge) {
    Refused(optics::Because(optics::kMsgDocumentTooLarge,
                            sought + "：课件超过 " + std::to_string(NMHTTP1.MaxBytes()) + " 字节，比光学文档能有的还大"),
            sought);
    return;
  }
  if (failed.kind == net::DownloadFailure::kNoMemory) {
    Refused(kDownloadNoMemory, sought);
    return;
  }
  if (failed.kind == net::DownloadFailure::kShareFull) {
    Refused(PageDownloadsFullMessage(page_courseware, sought, failed.wanted), sought);
    return;
  }
  Refused(download_.NetworkFailedWords(failed), sought);
}

}  // namespace shells

#include "shells/web/web_host.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>

#include "platform/io/file_reader.h"
#include "platform/io/files.h"
#include "platform/sys/interaction.h"
#include "platform/text/cp936.h"
#include "platform/ui/application.h"
#include "platform/ui/form_placement.h"
#include "platform/ui/quit_on_signals.h"
#include "platform/ui/self_close.h"
#include "shells/web/courseware_download.h"
#include "shells/web/page.h"
#include "shells/web/second_look.h"

namespace shells {

namespace {
constexpr int kMargin = 8;

// The most a reply may announce before its head said where it led or its
// first bytes what it is: a page's bound or any courseware's.
int64_t MostOfAnyReply(int64_t page_max_bytes) {
  return std::max(
      {page_max_bytes, CoursewareMostBytes(kMechanicsClassId), CoursewareMostBytes(kOpticsClassId)});
}
// The page as a message names it: the path of one on disk, as the title
// shows it, or its address.
std::string ShownPage(const std::string& address) {
  if (const std::optional<std::string> path =
          IsFileAddress(address) ? FileAddressPath(address, false) : std::nullopt)
    return text::WellFormedUtf8(*path);
  return ShownAddress(address);
}
}  // namespace

TWebPageForm::TWebPageForm(const std::string& title) : title_(title) {
  SetCaption(title);
  SetClientSize(1100, 800);
  // A program window of its own: in the middle of the screen, as a browser
  // window opens, not in its corner.
  ui::CentreOnScreen(*this);
  Box.SetAlign(ui::Align::Client);
  page_download.on_connect = [this] { WeighPageHead(); };
  page_download.on_progress = [this](int64_t received, int64_t total) { WeighPageStart(received, total); };
  page_download.on_success = [this](net::Body body) {
    // The page's address is where it came from after its redirects, as a
    // browser's location.href: its courseware is named relative to that.
    if (!page_download.FinalUrl().empty()) page_address = page_download.FinalUrl();
    // A courseware's own address plays it, from the bytes that came.
    if (const char* class_id = CoursewareClassId(body)) {
      ShowCourseware(class_id, page_address, std::make_shared<const net::Body>(std::move(body)));
      return;
    }
    // Shorter than its first bytes are weighed at, or led to a courseware's
    // name with none in it, it was held to no page's bound on the way.
    if (body.size() > static_cast<uint64_t>(page_max_bytes)) {
      body = {};
      arriving_ = nullptr;
      PageTooLarge();
      return;
    }
    ShowPage(page_address, std::string_view(reinterpret_cast<const char*>(body.data()), body.size()));
  };
  page_download.on_failure = [this](const net::DownloadFailure& failure) {
    if (failure == net::DownloadFailure::kTooLarge) {
      PageTooLarge();
      return;
    }
    page_done = true;
    // What the refused download held goes back before the message waits
    // for its answer.
    GiveBackFreedMemory();
    // What was sought and why it did not come.
    sys::Ui().MessageBox(NetworkFailedWords(page_address, failure, page_download), title_, sys::Buttons::Ok);
  };
}

// A short link may lead to a courseware far larger than any page: what the
// download is held to is decided from where its redirects led and from what
// its first bytes are, not from the address typed.
void TWebPageForm::WeighPageHead() {
  arriving_ = CoursewareAddressClassId(page_download.FinalUrl());
  start_weighed_ = arriving_ != nullptr;
  if (arriving_) {
    page_download.SetMaxBytes(CoursewareMostBytes(arriving_));
  } else if (page_download.Compressed()) {
    // A block of compressed bytes may inflate to anything: held to a
    // page's bound from its first.
    page_download.SetMaxBytes(page_max_bytes);
    start_weighed_ = true;
  } else {
    // What comes before the download first tells its progress is a couple
    // of megabytes at most: it is read under the larger bound, and the
    // bytes themselves tell which holds.
    page_download.SetMaxBytes(MostOfAnyReply(page_max_bytes));
  }
}

void TWebPageForm::WeighPageStart(int64_t received, int64_t total) {
  if (start_weighed_ || received < static_cast<int64_t>(kCoursewareHeadBytes)) return;
  start_weighed_ = true;
  arriving_ = CoursewareHeadClassId(page_download.Received());
  page_download.SetMaxBytes(arriving_ ? CoursewareMostBytes(arriving_) : page_max_bytes);
  if (!arriving_ && std::max(received, total) > page_max_bytes) {
    page_download.Abort();
    PageTooLarge();
  }
}

void TWebPageForm::PageTooLarge() {
  page_done = true;
  GiveBackFreedMemory();
  // A page past the bound is too large, as one on disk is, however little
  // of it was sent compressed; a courseware past its own says so.
  const std::string why = arriving_ ? "：课件超过 " + std::to_string(CoursewareMostBytes(arriving_)) + " 字节"
                                    : "：网页超过 " + std::to_string(page_max_bytes) + " 字节";
  sys::Ui().MessageBox(std::string(kCoursewareTooLarge) + "（" + ShownAddress(page_address) + why + "）",
                       title_, sys::Buttons::Ok);
}

TWebPageForm::~TWebPageForm() = default;

void TWebPageForm::OpenPage(const std::string& page) {
  if (net::IsHttpUrl(page)) {
    page_address = page;
    // The address as the teacher reads it, as the path of a page from disk.
    SetCaption(title_ + " - " + ShownAddress(page_address));
    // A courseware's own address is downloaded by its control, as large as
    // its reader takes one; a page's download stops at a page's size.
    if (const char* class_id = CoursewareAddressClassId(page)) {
      ShowCourseware(class_id, page_address, nullptr);
      return;
    }
    // Until the head says where the address led, the length it announces
    // may be a courseware's.
    arriving_ = nullptr;
    start_weighed_ = false;
    page_download.SetMaxBytes(MostOfAnyReply(page_max_bytes));
    page_download.Get(page);
    return;
  }
  // A page from disk comes as a path, or as the "file:" address a file
  // manager hands over (the desktop's %u), its names escaped.
  std::string why;
  const std::optional<std::string> address = PageAddress(page, &why);
  const std::optional<std::string> path = address ? FileAddressPath(*address, true, &why) : std::nullopt;
  if (!path) {
    page_done = true;
    sys::Ui().MessageBox("不能打开这个文件,请检查这个文件是否存在.（" + why + "）", title_, sys::Buttons::Ok);
    return;
  }
  page_address = *address;
  // The title shows the path as the teacher named it, not its escapes.
  SetCaption(title_ + " - " + text::WellFormedUtf8(*path));
  // A courseware double-clicked plays by itself, read by its control as
  // any courseware a page names, whatever its size. A page from disk is held
  // to the size of one from the network.
  const char* class_id = nullptr;
  io::LimitedFile file;
  LookTwice(*path, [&] {
    class_id = CoursewareFileClassId(*path);
    if (class_id) return false;
    file = io::ReadFileAtMost(*path, page_max_bytes);
    return file.missing;
  });
  if (class_id) {
    ShowCourseware(class_id, page_address, nullptr);
    return;
  }
  if (file.status != io::LimitedRead::kRead) {
    page_done = true;
    const std::string said = file.status == io::LimitedRead::kTooLarge
                                 ? std::string(kCoursewareTooLarge) + "（" + text::WellFormedUtf8(*path) +
                                       "：网页有 " + std::to_string(file.size) + " 字节，至多 " +
                                       std::to_string(page_max_bytes) + " 字节）"
                                 : CannotOpenFromDisk(*path, file.reason);
    sys::Ui().MessageBox(said, title_, sys::Buttons::Ok);
    return;
  }
  ShowPage(page_address, std::string_view(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size()));
}

void TWebPageForm::ShowPage(const std::string& address, std::string_view page_bytes) {
  // An empty file is said to be one: there is nothing in it to look for.
  if (page_bytes.empty()) {
    page_done = true;
    sys::Ui().MessageBox(std::string(kNothingToShow) + "（" + ShownPage(address) + "：它是空文件）", title_,
                         sys::Buttons::Ok);
    return;
  }
  bool more = false;
  ShowObjects(address, ReadPage(PageText(page_bytes), &more), more);
}

void TWebPageForm::ShowCourseware(const char* class_id, const std::string& address, CoursewareBytes downloaded) {
  // A page of one object, named by the courseware's own address; what was
  // downloaded already is handed to its control as its download.
  PageObject object;
  object.class_id = class_id;
  object.caption_is_location = true;
  // Its name in its folder, with any query or fragment the address gives.
  if (!downloaded) object.file_name = std::string(NameInFolder(address));
  ShowObjects(address, {object}, false, true);
  if (!downloaded) return;
  if (!mechanics_controls.empty())
    mechanics_controls[0]->PlayDownloaded(address, std::move(downloaded));
  else if (!optics_controls.empty())
    optics_controls[0]->PlayDownloaded(address, downloaded);
}

void TWebPageForm::ShowObjects(const std::string& address, std::vector<PageObject> objects, bool more, bool file_alone) {
  const auto known = [](const PageObject& o) {
    return o.class_id == kMechanicsClassId || o.class_id == kOpticsClassId;
  };
  // Only the first controls of a page are made.
  size_t made = 0;
  for (auto o = objects.begin(); o != objects.end(); ++o) {
    if (!known(*o)) continue;
    if (made == kMaxPageControls) {
      more = true;
      objects.erase(o, objects.end());
      break;
    }
    ++made;
  }
  // Every courseware file is read or downloaded once, for all the objects
  // that name it, and kept until the last of them has taken it; each name
  // is resolved as its control will resolve it.
  for (const PageObject& o : objects) {
    if (!known(o) || !o.file_name) continue;
    const std::optional<CoursewareSource> source = ResolveCoursewareName(
        o.caption_is_location ? address : std::string(), *o.file_name, o.class_id == kMechanicsClassId);
    if (source) courseware.Expect(*source);
  }
  int top = kMargin, widest = 0;
  for (const PageObject& o : objects) {
    const int width = std::clamp(o.width > 0 ? o.width : 700, 50, 1600);
    const int height = std::clamp(o.height > 0 ? o.height : 500, 50, 1200);
    auto place = [&](ui::Control& c) {
      c.SetBounds(kMargin, top, width, height);
      c.Show();
      top += height + kMargin;
      widest = std::max(widest, width);
    };
    // A control the page puts a name into that it cannot take reports it,
    // as a page's script would see its error; the control stays.
    auto put = [&](auto& control) {
      if (o.caption_is_location) control.SetCaption(address);
      if (!o.file_name) return;
      try {
        control.SetFileName(*o.file_name);
      } catch (const std::exception& e) {
        sys::Ui().MessageBox(e.what(), title_, sys::Buttons::Ok);
      }
    };
    if (o.class_id == kMechanicsClassId) {
      auto control = std::make_unique<TQuillmarkVxActiveFormX>(Box);
      control->plays_file_alone = file_alone;
      control->picture_share = &pictures;
      control->page_courseware = &courseware;
      place(*control);
      TQuillmarkVxActiveFormX& c = *control;
      mechanics_controls.push_back(std::move(control));
      put(c);
    } else if (o.class_id == kOpticsClassId) {
      auto control = std::make_unique<TLumoraEX>(Box);
      control->plays_file_alone = file_alone;
      control->picture_share = &optics_pictures;
      control->page_courseware = &courseware;
      place(*control);
      TLumoraEX& c = *control;
      optics_controls.push_back(std::move(control));
      put(c);
    }
  }
  courseware.ExpectNoMore();
  Box.SetContentSize(widest + 2 * kMargin, top);
  page_done = true;
  if (made == 0)
    sys::Ui().MessageBox(std::string(kNothingToShow) + "（" + ShownPage(address) + "）", title_,
                         sys::Buttons::Ok);
  if (more) sys::Ui().MessageBox(PageTooFullMessage(), title_, sys::Buttons::Ok);
}

std::string PageTooFullMessage() {
  return "网页中的课件对象太多,只显示前" + std::to_string(kMaxPageControls) + "个。";
}

int RunWebHost(int argc, char** argv, const std::string& title) {
  ui::Application app(argc, argv);
  // A desktop logging out, Ctrl+C or a kill closes the window as a user
  // would, also while the window is being made; the private folders of
  // killed programs go first.
  ui::QuitOnSignals quit_on_signals;
  app.SetTitle(title);
  try {
    TWebPageForm form(title);
    app.SetMainForm(&form);
    form.Show();
    // For checks that start the program and need it to end by itself; armed
    // before the page is opened, whose refusal is a message box that waits
    // for its answer there.
    const auto report = [&] {
      for (const auto& c : form.mechanics_controls)
        std::printf("mechanics: scene %d objects %d caption %s\n", c->model->edit.scene_ready,
                    c->model->objects[0].kind != 0, c->Caption().c_str());
      for (const auto& c : form.optics_controls)
        std::printf("optics: objects %zu\n", c->scene->Objects.size());
    };
    // A check waits for the page: its objects made, the coursewares they
    // name read from disk and downloaded, each control told its own, however
    // long that takes on a loaded machine. "page: objects made" says when
    // they were.
    const bool page_given = argc > 1;
    const auto shown = [&form, page_given] {
      return (form.page_done || !page_given) && form.courseware.FilesToRead() == 0 &&
             form.courseware.DownloadsAwaited() == 0;
    };
    const auto said_shown = [] {
      if (!std::getenv("TORVANE_REPORT_WINDOW")) return;
      std::printf("page: objects made\n");
      std::fflush(stdout);
    };
    auto quit = ui::CloseAfterFromEnvironment(form, report, shown, said_shown);
    // Courseware files are read on the loop, a piece at a time, their
    // progress shown: the window shows the page meanwhile.
    form.courseware.read_on_loop = true;
    if (argc > 1) form.OpenPage(argv[1]);
    app.Run();
  } catch (const std::exception& e) {
    app.ShowException(e.what());
  }
  return 0;
}

}  // namespace shells

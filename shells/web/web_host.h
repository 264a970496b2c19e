#pragma once
// The courseware viewer: reads a page (a local file or an http address),
// and does what a browser does with it: creates one control for each object
// it recognises by class identifier (unknown ones are ignored), puts the
// page's address into its Caption and then its FileName. Each control plays
// on its own.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/http_download.h"
#include "platform/ui/form.h"
#include "platform/ui/scroll_box.h"
#include "shells/web/mechanics_control.h"
#include "shells/web/optics_control.h"
#include "shells/web/page_courseware.h"

namespace shells {

class TWebPageForm : public ui::Form {
 public:
  explicit TWebPageForm(const std::string& title);
  ~TWebPageForm() override;

  ui::ScrollBox Box{*this};
  // The pictures the page's controls decode, each once: ten objects of one
  // courseware hold its photos once, not ten times.
  gfx::PictureShare pictures;
  optics::BoxPictureShare optics_pictures;
  // The courseware files the page's objects name, each read or downloaded
  // once for all of them. Before the controls, which wait on it.
  PageCourseware courseware;
  std::vector<std::unique_ptr<TQuillmarkVxActiveFormX>> mechanics_controls;
  std::vector<std::unique_ptr<TLumoraEX>> optics_controls;
  net::HttpDownload page_download;
  // The most bytes a page may have, from disk or over HTTP. A reply found
  // to be a courseware (by where its redirects led, or by its first bytes)
  // is held to its control's bound instead.
  int64_t page_max_bytes = net::HttpDownload::kDefaultMaxBytes;
  // The page's address as the controls are given it.
  std::string page_address;

  // A local page is shown at once; an http page once it has arrived.
  void OpenPage(const std::string& page);
  // The page's bytes (code page 936, as the export writes them).
  void ShowPage(const std::string& address, std::string_view page_bytes);
  // A courseware handed over by itself (`class_id` the control that plays
  // it), as a page of one object: read from its address by its control, or
  // given the bytes already downloaded.
  void ShowCourseware(const char* class_id, const std::string& address, CoursewareBytes downloaded);
  // Set once a page was shown (or failed), for whoever waits on it.
  bool page_done = false;

 private:
  // `file_alone`: the objects play a file handed over by itself.
  void ShowObjects(const std::string& address, std::vector<PageObject> objects, bool more, bool file_alone = false);
  // What the page download holds it to once its head arrived, and once its
  // first bytes did.
  void WeighPageHead();
  void WeighPageStart(int64_t received, int64_t total);
  // The page download refused as too large.
  void PageTooLarge();
  std::string title_;
  // The control whose courseware the page download turned out to be; the
  // download's first bytes were weighed.
  const char* arriving_ = nullptr;
  bool start_weighed_ = false;
};

// What the viewer says when a page holds more objects than it shows.
std::string PageTooFullMessage();

// The program of TorvaneWeb and LumoraWeb: `PROGRAM PAGE`.
int RunWebHost(int argc, char** argv, const std::string& title);

}  // namespace shells

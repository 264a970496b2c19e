#pragma once
// A control's wait for the download of its courseware, and what the control
// says when it fails.
#include <memory>
#include <span>
#include <string>

#include "platform/net/http_download.h"
#include "shells/web/page_courseware.h"

namespace shells {

// What a control and a page say first of a download that did not come: an
// address that does not answer and a server's error page (a 404) alike,
// in TorvaneWeb and LumoraWeb alike.
inline constexpr char kNetworkFailed[] = "网络连接失败";

// A control's wait for the download of its courseware: through its page,
// one download for every object of the page naming the address, or with
// the control's own client when it has no page. Either way the control
// hears its handlers as net::HttpDownload answers, within its client's
// bound and times, and a new start or Forget ends the wait before it: the
// courseware put last is what the control plays, whichever arrives last.
class CoursewareDownload {
 public:
  // `client`: the control's own, whose bound and times every download takes.
  explicit CoursewareDownload(net::HttpDownload& client) : client_(client) {}
  ~CoursewareDownload() { Forget(); }
  CoursewareDownload(const CoursewareDownload&) = delete;
  CoursewareDownload& operator=(const CoursewareDownload&) = delete;

  // `page` may be null. The outcome ends the wait before it is told.
  void Start(PageCourseware* page, const std::string& url, PageCourseware::DownloadHandlers handlers);
  // No handler is called after.
  void Forget();
  // A download of `url` made by someone else (the viewer's own, of an
  // address that turned out to be a courseware) is taken as this wait's:
  // what Sought names.
  void Took(const std::string& url) {
    Forget();
    url_ = url;
  }
  // The address of the last start, as a message shows it.
  std::string Sought() const;

  // What was sought and why it did not come, for a control to say after its
  // own words as it names a file it could not read: "ADDRESS：服务器回答
  // 404 Not Found", "ADDRESS：服务器拒绝连接", … The address is shown as it
  // was asked for, at most a line of it.
  std::string FailedWhy(const net::DownloadFailure& failed) const;
  // The whole message of such a failure: kNetworkFailed, then FailedWhy.
  std::string NetworkFailedWords(const net::DownloadFailure& failed) const;
  // The same of downloaded bytes that are no courseware of the control's
  // kind (`kind`: "力学" or "光学"), saying what they are
  // (NotCoursewareWords).
  std::string NotCoursewareWhy(std::span<const uint8_t> body, const char* kind) const;

 private:
  net::HttpDownload& client_;
  std::unique_ptr<PageCourseware::Waiting> waiting_;
  std::string url_;
};

// An address as a message or a title names it: well formed, the characters
// it escapes read as themselves (text::WithReadableEscapes), at most a line.
std::string ShownAddress(const std::string& url);

// What was sought (`url`) and why `client`'s download of it failed, as
// CoursewareDownload::FailedWhy says it.
std::string DownloadFailedWhy(const std::string& url, const net::DownloadFailure& failed,
                              const net::HttpDownload& client);
// kNetworkFailed and DownloadFailedWhy, as CoursewareDownload's
// NetworkFailedWords says them.
std::string NetworkFailedWords(const std::string& url, const net::DownloadFailure& failed,
                               const net::HttpDownload& client);

}  // namespace shells

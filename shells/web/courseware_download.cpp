/*
 * Runs one courseware download at a time for a control and puts its failure into words. Start
 * sends the request through the page or through the control's own client, and both routes end in
 * the caller's handlers with the same shared bytes. The address of the last Start or Took stays in
 * url_, which the message methods read once the outcome is known. The wording is built in layers:
 * Why gives the cause, DownloadFailedWhy puts the address before it, and NetworkFailedWords puts
 * the general words before both.
 */
#include "shells/web/courseware_download.h"

#include "platform/text/conversion_message.h"
#include "platform/text/percent.h"
#include "shells/web/page.h"

namespace shells {

void CoursewareDownload::Start(PageCourseware* page, const std::string& url,
                               PageCourseware::DownloadHandlers handlers) {
  Forget();
  url_ = url;
  if (page) {
    waiting_ =
        page->Download(url, client_,
                       {std::move(handlers.on_connect), std::move(handlers.on_progress),
                        [this, done = std::move(handlers.on_success)](CoursewareBytes body) {
                          // Dropped before done runs: done may call Start again, and a reset after
                          // it would end that new wait.
                          waiting_.reset();
                          if (done) done(std::move(body));
                        },
                        [this, failed = std::move(handlers.on_failure)](const net::DownloadFailure& f) {
                          waiting_.reset();
                          if (failed) failed(f);
                        }});
    return;
  }
  client_.on_connect = std::move(handlers.on_connect);
  client_.on_progress = std::move(handlers.on_progress);
  client_.on_success = [done = std::move(handlers.on_success)](net::Body body) {
    // The client hands over a plain Body; it is moved into the shared const form that the page's
    // route delivers too.
    if (done) done(std::make_shared<const net::Body>(std::move(body)));
  };
  client_.on_failure = [failed = std::move(handlers.on_failure)](const net::DownloadFailure& f) {
    if (failed) failed(f);
  };
  client_.Get(url);
}

void CoursewareDownload::Forget() {
  // Both routes are ended without asking which was taken. url_ is left alone, so Sought still
  // names the address afterwards.
  client_.Abort();
  waiting_.reset();
}

namespace {

std::string Why(const net::DownloadFailure& failed, const net::HttpDownload& client) {
  switch (failed.kind) {
    case net::DownloadFailure::kHttpStatus: {
      std::string said = "服务器回答 " + std::to_string(failed.status);
      if (!failed.reason.empty()) said += " " + text::ShownText(failed.reason, 80);
      return said;
    }
    case net::DownloadFailure::kRefused:
      return "服务器拒绝连接";
    case net::DownloadFailure::kInvalidHost:
      return "找不到这个服务器，或这不是 http 地址";
    case net::DownloadFailure::kTimedOut:
      // Milliseconds to whole seconds, the remainder dropped: 1500 is said as 1.
      return "服务器 " + std::to_string(client.Timeout() / 1000) + " 秒没有送来任何数据";
    case net::DownloadFailure::kTookTooLong:
      return "下载超过了 " + std::to_string(client.TotalTimeout() / 60000) + " 分钟，还没有送完";
    case net::DownloadFailure::kBadEncoding:
      return "服务器送来的压缩数据解不开";
    case net::DownloadFailure::kCutShort:
      return "服务器送来的比它说的少，连接就断了";
    case net::DownloadFailure::kTooLarge:
      return "超过 " + std::to_string(client.MaxBytes()) + " 字节";
    case net::DownloadFailure::kSentTooMuch:
      return "服务器送来的压缩数据超过 " + std::to_string(client.MaxBytes()) + " 字节，还没有完";
    case net::DownloadFailure::kNoMemory:
      return "内存不足";
    case net::DownloadFailure::kShareFull:
      return "网页中同时下载的课件太多";
    case net::DownloadFailure::kTooSlow:
      return "服务器 " + std::to_string(client.LowestRateWindow() / 1000) + " 秒送来的不到 " +
             std::to_string(client.LowestBytes()) + " 字节，下载停住了";
    case net::DownloadFailure::kTooManyRedirects:
      return "服务器的重定向超过 " + std::to_string(net::HttpDownload::kMostRedirects) + " 次，还没有到头";
    case net::DownloadFailure::kRedirectNotHttp:
      return "服务器重定向到的不是 http 地址";
    case net::DownloadFailure::kRedirectToHttp:
      return "服务器从 https 地址重定向到了不加密的 http 地址";
    case net::DownloadFailure::kHeadTooLarge:
      return "服务器送来的回答头超过 " + std::to_string(net::HttpDownload::kMostHeadBytes) + " 字节，还没有完";
    case net::DownloadFailure::kNotHttp:
      return "服务器的回答不是 HTTP 回答";
    case net::DownloadFailure::kRequestNotMade:
      return "无法建立这个地址的下载请求";
    // Leaves the switch for the general words below, which also answer a value no case names.
    case net::DownloadFailure::kConnection:
      break;
  }
  return "连接中断";
}

}  // namespace

// Escapes are made readable before the limit of 300 is applied, so it is not used up by them: a
// Chinese character of three UTF-8 bytes takes nine characters escaped.
std::string ShownAddress(const std::string& url) { return text::ShownText(text::WithReadableEscapes(url), 300); }

std::string DownloadFailedWhy(const std::string& url, const net::DownloadFailure& failed,
                              const net::HttpDownload& client) {
  return ShownAddress(url) + "：" + Why(failed, client);
}

std::string CoursewareDownload::Sought() const { return ShownAddress(url_); }

std::string NetworkFailedWords(const std::string& url, const net::DownloadFailure& failed,
                               const net::HttpDownload& client) {
  return std::string(kNetworkFailed) + "（" + DownloadFailedWhy(url, failed, client) + "）";
}

std::string CoursewareDownload::NetworkFailedWords(const net::DownloadFailure& failed) const {
  // The qualification is needed: inside the class the bare name finds this one-argument member,
  // which hides the free function.
  return shells::NetworkFailedWords(url_, failed, client_);
}

std::string CoursewareDownload::FailedWhy(const net::DownloadFailure& failed) const {
  // client_ serves for a download made through the page too, since Start gave the page this same
  // client.
  return DownloadFailedWhy(url_, failed, client_);
}

std::string CoursewareDownload::NotCoursewareWhy(std::span<const uint8_t> body, const char* kind) const {
  return Sought() + "：" + NotCoursewareWords(body, kind, true);
}

}  // namespace shells

#pragma once
// The courseware files of one page, each read from disk or downloaded once
// for every object of the page that names it: ten objects of one courseware
// of photos read its 62 MB once, not ten times each into memory of its own.
// The page says beforehand which files its objects will name; what is read
// of one is kept only until the last control the page puts it into has
// taken it, so a page naming ten different files holds one at a time. The
// bytes handed out never change: a control reads from them and lets go.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/io/file_reader.h"
#include "platform/net/http_download.h"
#include "shells/web/page.h"
#include "shells/web/page_budget.h"

namespace shells {

using CoursewareBytes = std::shared_ptr<const net::Body>;

// A folder of one control instance's own inside the process's private
// folder, NAME and a number unique in the process; "" when none can be made.
std::string InstanceFolder(const std::string& name);

// A courseware file as io::ReadFileAtMost reads it, its bytes shared.
struct SharedCourseware {
  io::LimitedRead status = io::LimitedRead::kCannotOpen;
  CoursewareBytes bytes;  // the whole file when read
  uint64_t size = 0;      // the file's length, once it is open
  // Within max_bytes, but more than the rest of its page leaves it: not read
  // (status kCannotOpen).
  bool page_full = false;
  // Why it could not be opened or read (status kCannotOpen, not page_full),
  // in io::FileReader's words.
  std::string reason;
};

// io::ReadFileAtMost for a control no page shares for.
SharedCourseware ReadCoursewareAlone(const std::string& path, uint64_t max_bytes);

class PageCourseware;
// Leaves a control's downloaded courseware at `path`, where the control
// keeps it, through its page when it has one (PageCourseware::KeepDownloadAt);
// false when nothing was downloaded, the control has no such place, or it
// cannot be written there, with what the user is told of it in `said`
// (naming `sought`, where it came from): the network did not fail.
bool KeepDownload(PageCourseware* page, const CoursewareBytes& body, const std::string& path,
                  const std::string& sought, std::string* said);

class PageCourseware {
 public:
  PageCourseware();
  // Running downloads are dropped; no handler is called.
  ~PageCourseware();
  PageCourseware(const PageCourseware&) = delete;
  PageCourseware& operator=(const PageCourseware&) = delete;

  // ---- what the page says -----------------------------------------------
  // It will put `source` into one more control's FileName: what is read or
  // downloaded of it is kept until that control has taken it.
  void Expect(const CoursewareSource& source);
  // It has put every name: what was kept for a control that never came for
  // it goes.
  void ExpectNoMore();

  // ---- what a control asks ----------------------------------------------
  // The file at `path` as io::ReadFileAtMost(path, max_bytes) reads it. The
  // bytes read of the same file for another control (whatever name led to
  // it) are handed out again while the page still expects a control to take
  // them, unless the file changed since (io::FileStamp): a courseware
  // written anew between two objects is read anew. A file is read only into
  // the room the page leaves it, weighed by its size as a download telling
  // its size is weighed at its place on the page (page_full when it does
  // not fit): a page holds the same from disk as over HTTP.
  SharedCourseware Read(const std::string& path, uint64_t max_bytes);

  struct State;
  // What a control hears of a file read on the loop (ReadOnLoop): the end of
  // each piece read, as a download's progress (bytes read, the file's
  // size), then the file as Read gives it.
  struct ReadHandlers {
    std::function<void(int64_t read, int64_t size)> on_progress;
    std::function<void(SharedCourseware file)> on_read;
  };
  // Bytes read of a file in one turn of the loop.
  static constexpr uint64_t kReadPieceBytes = uint64_t{4} << 20;
  // Set by the viewer: ReadOnLoop reads on the loop. A courseware of
  // hundreds of megabytes read whole before the page showed anything left
  // the window blank for tens of seconds, where one arriving over HTTP said
  // how much had come.
  bool read_on_loop = false;
  // A control's place among the files waiting to be read: destroyed, the
  // control hears nothing more, and its file, if being read, is let go.
  class QueuedRead {
   public:
    ~QueuedRead();
    QueuedRead(const QueuedRead&) = delete;
    QueuedRead& operator=(const QueuedRead&) = delete;

   private:
    friend class PageCourseware;
    QueuedRead(std::weak_ptr<State> state, int id) : state_(std::move(state)), id_(id) {}
    std::weak_ptr<State> state_;
    int id_;
  };
  // The file at `path` as Read reads it, weighed at the control's place on
  // the page as Read weighs it. With read_on_loop, read on the loop: the
  // files of the page in the order the controls came, one after another,
  // each a piece (kReadPieceBytes) a turn, `on_progress` told after each,
  // then `on_read`, from the loop. Otherwise read at once, `on_read` told
  // before this returns, and null returned.
  std::unique_ptr<QueuedRead> ReadOnLoop(const std::string& path, uint64_t max_bytes, ReadHandlers handlers);

  // What a control hears of a download, as net::HttpDownload tells it.
  struct DownloadHandlers {
    std::function<void()> on_connect;
    std::function<void(int64_t received, int64_t total)> on_progress;
    std::function<void(CoursewareBytes body)> on_success;
    std::function<void(const net::DownloadFailure& failed)> on_failure;
  };
  // A control's place among those waiting for a download: destroyed, the
  // control hears nothing more of it, and a download nobody waits for any
  // more, and that the page expects nobody to, is dropped.
  class Waiting {
   public:
    ~Waiting();
    Waiting(const Waiting&) = delete;
    Waiting& operator=(const Waiting&) = delete;

   private:
    friend class PageCourseware;
    Waiting(std::weak_ptr<State> state, int id) : state_(std::move(state)), id_(id) {}
    std::weak_ptr<State> state_;
    int id_;
  };
  // Waits for the download of `url`: the one running for the same address
  // (net::SameAddressKey) and bound, or one started with `settings`' bound
  // and times. Every control waiting hears its connection and progress and
  // then its one outcome, success or failure alike, from the loop, as
  // net::HttpDownload answers; a control coming for an outcome kept for it
  // hears it from the loop too. Outcomes are heard in the order the
  // controls came, the page's order, as a page on disk reads its
  // coursewares in turn: one that came early waits for the controls before
  // it, its bytes held in the room the downloads share, where a download
  // earlier on the page may have them refused (DownloadShare), unless the
  // download before it did not tell its size. One refused for room before
  // its turn is asked for once more in its turn, and weighed then as a
  // file read from disk is.
  std::unique_ptr<Waiting> Download(const std::string& url, const net::HttpDownload& settings,
                                    DownloadHandlers handlers);
  // Leaves the downloaded `body` at `path`, where a control keeps what it
  // downloaded: the first control of a download writes it, the others get
  // further names of that file (hard links), so that ten objects of one
  // courseware of photos write its tens of megabytes once. False when it
  // cannot be written there, with why in `why` (io::WriteScratchFile).
  bool KeepDownloadAt(const CoursewareBytes& body, const std::string& path, std::string* why = nullptr);

  // For checks: how many downloads were started, and how many courseware
  // files (read or downloaded) the page keeps for controls to come.
  int DownloadsStarted() const;
  size_t Kept() const;
  // How many courseware files wait to be read, or are being read, on the
  // loop.
  size_t FilesToRead() const;
  // How many controls wait for the outcome of a download: for its bytes to
  // come, or for their turn to be told them.
  size_t DownloadsAwaited() const;

  // The room the page's running downloads share: what the page's budget
  // leaves them.
  net::DownloadShare& DownloadRoom();

  // What the page holds together: the pictures its controls decode, the
  // courseware bytes read or downloaded, the downloads arriving.
  PageBudget& Pictures();

 private:
  std::shared_ptr<State> state_;
};

// Gives what a download freed back to the system now, not when the C
// library's arena next shrinks: a body of up to 32 MB lies in the arena, not
// in a mapping of its own, and once freed stays counted against the process
// while a message box waits for its answer.
void GiveBackFreedMemory();

// What a control says when the rest of its page (null: none) leaves its
// download of `sought` (an address as messages show it) no room, `wanted`
// what it would have held (net::DownloadFailure::wanted): past the page's
// bound, it is said to pass it alone.
std::string PageDownloadsFullMessage(PageCourseware* page, const std::string& sought, uint64_t wanted);
// The same for a courseware file of `size` bytes at `sought` (a path) that
// the rest of its page leaves no room to be read.
std::string PageReadFullMessage(PageCourseware* page, const std::string& sought, uint64_t size);

}  // namespace shells

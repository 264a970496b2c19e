#include "shells/web/page_courseware.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <utility>

#include <malloc.h>
#include <unistd.h>

#include "platform/io/files.h"
#include "platform/io/scratch_file.h"
#include "platform/text/cp936.h"
#include "platform/ui/application.h"
#include "platform/ui/local_loop.h"
#include "shells/web/second_look.h"

namespace shells {

std::string InstanceFolder(const std::string& name) {
  static std::atomic<int> counter{0};
  const std::string base = io::TempFolder();
  if (base.empty()) return {};
  const std::string folder = io::JoinPath(base, name + std::to_string(++counter));
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  return ec ? std::string() : folder;
}

SharedCourseware ReadCoursewareAlone(const std::string& path, uint64_t max_bytes) {
  io::LimitedFile file;
  LookTwice(path, [&] {
    file = io::ReadFileAtMost(path, max_bytes);
    return file.missing;
  });
  SharedCourseware out{file.status, nullptr, file.size, false, file.reason};
  if (file.status == io::LimitedRead::kRead) out.bytes = std::make_shared<const net::Body>(std::move(file.bytes));
  return out;
}

namespace {

// The one name of a local file whatever spelling led to it ("./", "..",
// doubled slashes, links), as far as the file system says.
std::string LocalKey(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  if (ec) return "file:" + path;
  const std::filesystem::path canonical = std::filesystem::weakly_canonical(absolute, ec);
  return "file:" + (ec ? absolute.lexically_normal() : canonical).string();
}

std::string HttpKey(const std::string& url) { return "http:" + net::SameAddressKey(url); }

}  // namespace

struct PageCourseware::State : std::enable_shared_from_this<State> {
  // By key: how many more controls the page will put the file into.
  std::map<std::string, int> expected;

  // A local file's bytes kept for controls to come, with the version read.
  struct Kept {
    io::FileStamp stamp;
    CoursewareBytes bytes;
  };
  std::map<std::string, Kept> kept_files;

  struct Download final : net::DownloadShare::Holder {
    std::string key;
    std::string url;
    int64_t max_bytes = 0;
    // The ticket of the first control that came for it: where it stands on
    // the page.
    uint64_t place = 0;
    net::HttpDownload http;
    // By ticket, in the order the controls came.
    std::map<int, DownloadHandlers> waiting;
    bool done = false;
    // Once done, while controls are expected: what each of them hears.
    bool kept = false;
    CoursewareBytes body;
    // What came, before a control was told of it: held in the room the
    // downloads share, where a download earlier on the page may have it
    // refused, until the first control waiting for it has its turn.
    std::optional<net::Body> arrived;
    net::DownloadShare* share = nullptr;
    std::weak_ptr<State> state;
    net::DownloadFailure failed;
    // It gave way to the page's room before its object's turn: in its turn
    // it is asked for once more (`asked_again`), weighed then as a file
    // read from disk is, beside what the objects before it keep.
    bool ask_again = false, asked_again = false;

    ~Download() { LetGoOfArrived(); }
    uint64_t PlaceIfSizeTold() const override { return place; }
    void RefuseForRoom() override {
      const uint64_t held = arrived ? arrived->size() : 0;
      LetGoOfArrived();
      failed = {net::DownloadFailure::kShareFull, 0, {}, held};
      // Told in its turn, from the loop: the room is made inside another
      // download's handler.
      if (const std::shared_ptr<State> s = state.lock()) {
        s->GaveWay(*this);
        s->DeliverLater();
      }
    }
    void LetGoOfArrived() {
      if (!arrived) return;
      arrived.reset();
      if (share) share->Charge(this, 0);
    }
  };
  // What the page holds: its controls' pictures, the courseware bytes read
  // and downloaded, and the downloads arriving, in the room the rest
  // leaves. Declared before the downloads, which give their part back as
  // they go.
  PageBudget budget;
  std::vector<std::shared_ptr<Download>> downloads;
  int next_ticket = 0;
  // Deliver is running (a handler it called serves the loop), and was
  // asked again meanwhile.
  bool delivering = false, deliver_again = false;
  // The ticket of the control being told its outcome (0: none): until its
  // handler returns, it is taking its courseware (reading it, decoding its
  // pictures, or saying why not in a box), and the objects after it wait
  // for their turn.
  int answering = 0;
  int started = 0;
  int objects = 0;  // the page's objects naming a courseware, as it said

  // The one copy on disk of each download still held, in a folder of the
  // page's that no control writes into, which the controls' files are
  // further names of; removed once the download is let go.
  struct Written {
    std::weak_ptr<const net::Body> body;
    std::string path;
  };
  std::vector<Written> written;
  std::string folder;
  int copies = 0;

  void ForgetWritten() {
    std::erase_if(written, [](const Written& w) {
      if (!w.body.expired()) return false;
      io::RemoveFile(w.path);
      return true;
    });
  }

  // The files read on the loop, in the order the controls came; the first
  // is being read.
  struct DiskRead {
    int id = 0;
    std::string path, key;
    uint64_t max_bytes = 0;
    bool more = false;  // the page expects more controls for the file
    int place = 0;
    ReadHandlers handlers;
    std::unique_ptr<io::FileReader> file;  // open once its turn came
    // What was read; its room is held in the page's budget from the first
    // piece on, as the whole file's.
    std::vector<uint8_t> bytes;
    bool holding = false;
  };
  std::deque<std::unique_ptr<DiskRead>> disk_reads;
  int next_read = 0;
  bool read_posted = false;

  // What decides a file before it is read, for the control at `place`: it
  // cannot be opened, passes `max_bytes`, is kept for this control, or the
  // page leaves it no room. Nothing when it is to be read.
  std::optional<SharedCourseware> Weigh(const io::FileReader& file, const std::string& key, uint64_t max_bytes,
                                        int place) {
    SharedCourseware out;
    if (!file.IsOpen()) {
      out.reason = file.UnreadableReason();
      return out;
    }
    out.size = file.Size();
    if (file.Size() > max_bytes) {
      out.status = io::LimitedRead::kTooLarge;
      return out;
    }
    if (const auto kept = kept_files.find(key); kept != kept_files.end() && kept->second.stamp == file.Stamp()) {
      out.status = io::LimitedRead::kRead;
      out.bytes = kept->second.bytes;
      return out;
    }
    // What was kept of an earlier version goes first: it is not weighed
    // beside the new one.
    kept_files.erase(key);
    if (!RoomToRead(file.Size(), place)) {
      out.page_full = true;
      return out;
    }
    return std::nullopt;
  }
  // What was read is kept for the controls the page still expects.
  void Keep(const std::string& key, bool more, const io::FileReader& file, const SharedCourseware& out) {
    if (more && out.bytes) {
      kept_files[key] = State::Kept{file.Stamp(), out.bytes};
    } else {
      kept_files.erase(key);
    }
  }

  void ReadLater() {
    if (read_posted || disk_reads.empty()) return;
    read_posted = true;
    ui::Post([state = weak_from_this()] {
      if (const std::shared_ptr<State> s = state.lock()) {
        s->read_posted = false;
        s->ReadPiece();
      }
    });
  }
  // One turn of the loop for the first file waiting: its checks and its
  // first piece, or its next piece.
  void ReadPiece() {
    if (disk_reads.empty()) return;
    DiskRead& r = *disk_reads.front();
    if (!r.file) {
      r.file = OpenLookingTwice(r.path);
      if (std::optional<SharedCourseware> decided = Weigh(*r.file, r.key, r.max_bytes, r.place)) {
        FinishRead(std::move(*decided));
        return;
      }
      r.bytes.reserve(static_cast<size_t>(r.file->Size()));
      if (r.file->Size() > 0) {
        budget.HoldBytes(r.bytes.data(), r.file->Size());
        r.holding = true;
      }
    }
    const uint64_t size = r.file->Size(), at = r.bytes.size();
    const uint64_t n = std::min<uint64_t>(kReadPieceBytes, size - at);
    // Read straight into the room reserved for the whole file: a piece of
    // its own for each turn would be the file's bytes over again, freed
    // only as the allocator gets to them.
    r.bytes.resize(static_cast<size_t>(at + n));
    if (n > 0 && !r.file->ReadTo(std::span<uint8_t>(r.bytes.data() + at, static_cast<size_t>(n)), at)) {
      SharedCourseware failed;
      failed.size = size;
      failed.reason = r.file->ReadFailure();
      FinishRead(std::move(failed));
      return;
    }
    const int id = r.id;
    if (r.handlers.on_progress) r.handlers.on_progress(static_cast<int64_t>(r.bytes.size()), static_cast<int64_t>(size));
    // The control may have gone meanwhile.
    if (disk_reads.empty() || disk_reads.front()->id != id) {
      ReadLater();
      return;
    }
    if (r.bytes.size() < size) {
      ReadLater();
      return;
    }
    LetGoOfHeld(r);
    SharedCourseware out;
    out.size = size;
    out.status = io::LimitedRead::kRead;
    out.bytes = Charged(net::Body(std::move(r.bytes)));
    FinishRead(std::move(out));
  }
  void LetGoOfHeld(DiskRead& r) {
    if (!r.holding) return;
    budget.ReleaseBytes(r.bytes.data());
    r.holding = false;
  }
  // The first file waiting is done: the next one's turn comes, and its
  // control hears it.
  void FinishRead(SharedCourseware out) {
    std::unique_ptr<DiskRead> r = std::move(disk_reads.front());
    disk_reads.pop_front();
    LetGoOfHeld(*r);
    Keep(r->key, r->more, *r->file, out);
    ReadLater();
    if (r->handlers.on_read) r->handlers.on_read(std::move(out));
  }
  void LeaveRead(int id) {
    for (auto it = disk_reads.begin(); it != disk_reads.end(); ++it) {
      if ((*it)->id != id) continue;
      LetGoOfHeld(**it);
      disk_reads.erase(it);
      ReadLater();
      return;
    }
  }

  // One control came for the file: true when the page expects more.
  bool Take(const std::string& key) {
    const auto it = expected.find(key);
    if (it == expected.end()) return false;
    if (--it->second > 0) return true;
    expected.erase(it);
    return false;
  }
  bool Expected(const std::string& key) const { return expected.count(key) != 0; }

  // Downloads whose outcome every control has heard and nobody else will.
  void Prune() {
    std::erase_if(downloads, [this](const std::shared_ptr<Download>& d) {
      return d->done && d->waiting.empty() && !(d->kept && Expected(d->key));
    });
  }

  // Calls `tell` with the handlers of each control waiting for `d` when the
  // call begins, in the order they came, each on a copy of its own (its
  // control may leave while it is told): its connection and progress. A
  // handler may open a message box and so serve the loop: whoever leaves
  // meanwhile is not told, and this state stays alive until the last one
  // has been told.
  template <class F>
  void Tell(const std::shared_ptr<Download>& d, F&& tell) {
    const std::shared_ptr<State> self = shared_from_this();
    std::vector<int> tickets;
    for (const auto& [ticket, handlers] : d->waiting) tickets.push_back(ticket);
    for (const int ticket : tickets) {
      const auto it = d->waiting.find(ticket);
      if (it == d->waiting.end()) continue;
      DownloadHandlers handlers = it->second;
      ui::Application::Guarded([&] { tell(handlers); });
    }
  }

  // Courseware bytes of the page's, held in its budget until the last
  // control reading them lets them go.
  CoursewareBytes Charged(net::Body body) {
    const auto* held = new net::Body(std::move(body));
    const void* at = held->data();
    CoursewareBytes bytes(held, [state = weak_from_this(), at](const net::Body* b) {
      if (const std::shared_ptr<State> s = state.lock()) s->budget.ReleaseBytes(at);
      delete b;
    });
    if (held->Capacity() > 0) budget.HoldBytes(at, held->Capacity());
    return bytes;
  }

  // The bytes that came for `d`, charged to the page's budget (no longer to
  // the room the downloads share) from the first control told of them on.
  CoursewareBytes ChargeWhatCame(Download& d) {
    if (d.arrived) {
      net::Body body = std::move(*d.arrived);
      d.LetGoOfArrived();
      d.body = Charged(std::move(body));
    }
    return d.body;
  }

  // Tells the control of `ticket`, waiting for `d`, its outcome.
  void Answer(const std::shared_ptr<Download>& d, int ticket) {
    const auto it = d->waiting.find(ticket);
    DownloadHandlers h = std::move(it->second);
    d->waiting.erase(it);
    CoursewareBytes body = ChargeWhatCame(*d);
    // The last control to hear it, with none to come, holds its only copy:
    // the bytes go once that control has read them, before its pictures
    // are decoded.
    const bool last = d->waiting.empty() && !Expected(d->key);
    if (last || !body) {
      d->kept = false;
      d->body = nullptr;
    }
    const int before = answering;
    answering = ticket;
    ui::Application::Guarded([&] {
      if (!body) {
        if (h.on_failure) h.on_failure(d->failed);
      } else if (h.on_success) {
        h.on_success(std::move(body));
      }
    });
    answering = before;
    // Kept for controls the page has still to put the address into, and
    // only for them.
    if (d->waiting.empty() && !(d->kept && Expected(d->key))) {
      d->kept = false;
      d->body = nullptr;
    }
  }

  // A download refused for the page's room. From disk an object's
  // courseware is read in its turn, once the objects before it have read
  // theirs, decoded their pictures and let go of the bytes; over HTTP the
  // downloads arrive together, and one that came early waits in the room
  // while an earlier one arrives or is taken by its control. A page whose
  // first courseware nearly fills the room and whose second is small showed
  // both from disk and refused the second over HTTP. One that gives way
  // before its turn is asked for again in its turn, once, and weighed then
  // as a file read from disk: a page shows the same objects whichever way
  // they come, and never holds more than its room. One refused in its turn
  // is refused as the same file read then would be. Judged as it gives way:
  // its failure is told later, from the loop, once the control above it
  // may have taken its courseware.
  void GaveWay(Download& d) {
    if (d.asked_again) return;
    if (d.waiting.empty()) {
      d.ask_again = true;
      return;
    }
    const int turn = d.waiting.begin()->first;
    if (answering != 0 && answering < turn) {
      d.ask_again = true;
      return;
    }
    for (const std::shared_ptr<Download>& other : downloads)
      if (other.get() != &d && !other->waiting.empty() && other->waiting.begin()->first < turn) {
        d.ask_again = true;
        return;
      }
  }

  // `d`, refused before its turn, asked for again now that its turn came.
  void AskAgain(const std::shared_ptr<Download>& d) {
    d->ask_again = false;
    d->asked_again = true;
    d->done = false;
    d->kept = false;
    d->failed = {};
    d->LetGoOfArrived();
    d->body = nullptr;
    ++started;
    d->http.Get(d->url);
  }

  // Tells the controls waiting their outcomes in the order they came, the
  // page's order, as a page from disk reads its coursewares in turn: a
  // control whose download is still arriving holds back those after it,
  // unless its reply did not tell its size (which gives way to them all,
  // and may never end). A handler may serve the loop; the state stays alive
  // until it is done.
  void Deliver() {
    if (delivering) {
      deliver_again = true;
      return;
    }
    const std::shared_ptr<State> self = shared_from_this();
    delivering = true;
    do {
      deliver_again = false;
      while (const auto next = NextToTell()) {
        if (next->second->ask_again)
          AskAgain(next->second);
        else
          Answer(next->second, next->first);
      }
    } while (deliver_again);
    delivering = false;
  }

  // The first control in the page's order whose download is done, unless a
  // download that told its size is still arriving before it.
  std::optional<std::pair<int, std::shared_ptr<Download>>> NextToTell() const {
    std::vector<std::pair<int, std::shared_ptr<Download>>> order;
    for (const std::shared_ptr<Download>& d : downloads)
      for (const auto& [ticket, handlers] : d->waiting) order.emplace_back(ticket, d);
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [ticket, d] : order) {
      if (d->done) return std::pair{ticket, d};
      if (d->http.PlaceIfSizeTold() != net::DownloadShare::kNoPlace) break;
    }
    return std::nullopt;
  }

  // A call of `f(state, download)` made later (from the loop), while both
  // are still alive, holding them alive while it runs.
  static auto Later(std::weak_ptr<State> state, std::weak_ptr<Download> download) {
    return [state = std::move(state), download = std::move(download)](auto&& f) {
      const std::shared_ptr<State> s = state.lock();
      const std::shared_ptr<Download> d = download.lock();
      if (s && d) f(*s, d);
    };
  }

  ~State() {
    for (const Written& w : written) io::RemoveFile(w.path);
  }

  void Finish(const std::shared_ptr<Download>& d, std::optional<net::Body> body, const net::DownloadFailure& failure) {
    d->done = true;
    d->kept = true;
    d->failed = failure;
    if (!body && failure.kind == net::DownloadFailure::kShareFull) GaveWay(*d);
    if (body) {
      d->arrived = std::move(body);
      budget.Arriving().Charge(d.get(), d->arrived->size());
    }
    // What the download freed goes back before a control is told, whose
    // message may wait for its answer; what the controls let go of once
    // told, after.
    GiveBackFreedMemory();
    Deliver();
    ForgetWritten();
    GiveBackFreedMemory();
  }

  std::shared_ptr<Download> Start(const std::string& key, const std::string& url, const net::HttpDownload& settings,
                                  int place) {
    auto d = std::make_shared<Download>();
    d->key = key;
    d->url = url;
    d->max_bytes = settings.MaxBytes();
    d->place = static_cast<uint64_t>(place);
    d->share = &budget.Arriving();
    d->state = weak_from_this();
    d->http.SetMaxBytes(settings.MaxBytes());
    d->http.SetShare(&budget.Arriving());
    d->http.SetPlace(d->place);
    d->http.SetTimeout(settings.Timeout());
    d->http.SetTotalTimeout(settings.TotalTimeout());
    d->http.SetLowestRate(settings.LowestBytes(), settings.LowestRateWindow());
    // Each handler holds the download (and so its HTTP client) and this
    // state alive while it runs.
    const auto later = Later(weak_from_this(), d);
    d->http.on_connect = [later] {
      later([](State& s, const std::shared_ptr<Download>& held) {
        s.Tell(held, [](DownloadHandlers& h) {
          if (h.on_connect) h.on_connect();
        });
        // A reply that did not tell its size holds back no control after
        // its own.
        if (held->http.PlaceIfSizeTold() == net::DownloadShare::kNoPlace) s.DeliverLater();
      });
    };
    d->http.on_progress = [later](int64_t received, int64_t total) {
      later([&](State& s, const std::shared_ptr<Download>& held) {
        s.Tell(held, [&](DownloadHandlers& h) {
          if (h.on_progress) h.on_progress(received, total);
        });
      });
    };
    d->http.on_success = [later](net::Body body) {
      later([&](State& s, const std::shared_ptr<Download>& held) { s.Finish(held, std::move(body), {}); });
    };
    d->http.on_failure = [later](const net::DownloadFailure& failure) {
      later([&](State& s, const std::shared_ptr<Download>& held) { s.Finish(held, std::nullopt, failure); });
    };
    d->http.on_giving_way = [later] {
      later([](State& s, const std::shared_ptr<Download>& held) { s.GaveWay(*held); });
    };
    downloads.push_back(d);
    ++started;
    d->http.Get(url);
    return d;
  }

  // Whether a file of `size` bytes read for the control at `place` fits
  // the page's room, the downloads that give way to it refused first: what
  // a download telling that size would be given there.
  bool RoomToRead(uint64_t size, int place) {
    struct Reading final : net::DownloadShare::Holder {
      uint64_t place;
      explicit Reading(uint64_t p) : place(p) {}
      uint64_t PlaceIfSizeTold() const override { return place; }
      // Never charged, so never refused: the file is weighed before it is
      // read, and once read it is held beside the downloads (HoldBytes).
      void RefuseForRoom() override {}
    } reading(static_cast<uint64_t>(place));
    return budget.Arriving().RoomMadeFor(&reading, size) >= size;
  }

  void DeliverLater() {
    ui::Post([state = weak_from_this()] {
      if (const std::shared_ptr<State> s = state.lock()) s->Deliver();
    });
  }

  void Leave(int ticket) {
    for (const std::shared_ptr<Download>& d : downloads) {
      if (d->waiting.erase(ticket) == 0) continue;
      // Nobody to hear it: a download running for nobody is dropped, and
      // what came for nobody let go.
      if (d->waiting.empty() && !Expected(d->key)) {
        if (d->http.Running()) {
          d->http.Abort();
          d->done = true;
        }
        d->LetGoOfArrived();
      }
      // The controls after it are held back no more.
      DeliverLater();
      return;
    }
  }
};

void GiveBackFreedMemory() { malloc_trim(0); }

namespace {

// A courseware the page has no room for, `taken` saying how it came
// ("下载", "读") and `what` how much of it there was: `bytes`, which alone
// may pass the page's bound, said then without the rest of the page.
std::string PageFullWords(PageCourseware* page, const std::string& taken, const std::string& sought,
                          const std::string& what, uint64_t bytes) {
  const uint64_t bound = page ? page->Pictures().Bound() : kMaxPageBytes;
  const std::string words = MegabyteWords(bound);
  return "网页中的课件合计不能超过 " + words + " 内存，这个课件" + taken + "不下，不能显示。（" + sought + "：" + what +
         (bytes > bound ? "" : "连同网页中其他课件") + "超过了 " + words + "）";
}

}  // namespace

std::string PageDownloadsFullMessage(PageCourseware* page, const std::string& sought, uint64_t wanted) {
  return PageFullWords(page, "下载", sought, "收到的部分", wanted);
}

std::string PageReadFullMessage(PageCourseware* page, const std::string& sought, uint64_t size) {
  return PageFullWords(page, "读", sought, "课件有 " + std::to_string(size) + " 字节，", size);
}

PageCourseware::PageCourseware() : state_(std::make_shared<State>()) {}

PageCourseware::~PageCourseware() {
  for (const auto& d : state_->downloads) {
    d->http.Abort();
    d->http.SetShare(nullptr);
  }
}

net::DownloadShare& PageCourseware::DownloadRoom() { return state_->budget.Arriving(); }

PageBudget& PageCourseware::Pictures() { return state_->budget; }

void PageCourseware::Expect(const CoursewareSource& source) {
  ++state_->expected[source.http ? HttpKey(source.location) : LocalKey(source.location)];
  // A page of one courseware takes one as large as its control does; on a
  // page of several, a download whose neighbours were refused is still
  // held to the page's budget.
  if (++state_->objects > 1) state_->budget.Arriving().SetAloneTakesItsCap(false);
}

void PageCourseware::ExpectNoMore() {
  state_->expected.clear();
  state_->kept_files.clear();
  for (const auto& d : state_->downloads) {
    if (d->done) {
      // No control is to come for it any more; those that came already
      // and wait for its outcome, on its way to them from the loop, hear
      // it, and it goes once they have.
      d->kept = false;
      if (d->waiting.empty()) {
        d->body = nullptr;
        d->LetGoOfArrived();
      }
    } else if (d->waiting.empty()) {
      // Started for a control that has left since, and kept going for one
      // that never came.
      d->http.Abort();
      d->done = true;
    }
  }
  state_->Prune();
}

SharedCourseware PageCourseware::Read(const std::string& path, uint64_t max_bytes) {
  State& s = *state_;
  const std::string key = LocalKey(path);
  const bool more = s.Take(key);
  const std::unique_ptr<io::FileReader> opened = OpenLookingTwice(path);
  const io::FileReader& file = *opened;
  // Its place on the page, in the order the page's controls come, as a
  // download's is.
  const int place = ++s.next_ticket;
  SharedCourseware out;
  if (std::optional<SharedCourseware> decided = s.Weigh(file, key, max_bytes, place)) {
    out = std::move(*decided);
  } else {
    out.size = file.Size();
    if (std::optional<std::vector<uint8_t>> bytes = file.Read(0, file.Size())) {
      out.status = io::LimitedRead::kRead;
      out.bytes = s.Charged(net::Body(std::move(*bytes)));
    } else {
      out.reason = file.ReadFailure();
    }
  }
  s.Keep(key, more, file, out);
  return out;
}

std::unique_ptr<PageCourseware::QueuedRead> PageCourseware::ReadOnLoop(const std::string& path, uint64_t max_bytes,
                                                                       ReadHandlers handlers) {
  if (!read_on_loop) {
    SharedCourseware file = Read(path, max_bytes);
    if (handlers.on_read) handlers.on_read(std::move(file));
    return nullptr;
  }
  State& s = *state_;
  auto r = std::make_unique<State::DiskRead>();
  r->id = ++s.next_read;
  r->path = path;
  r->key = LocalKey(path);
  r->max_bytes = max_bytes;
  // Counted off and placed as it comes, as Read does.
  r->more = s.Take(r->key);
  r->place = ++s.next_ticket;
  r->handlers = std::move(handlers);
  const int id = r->id;
  s.disk_reads.push_back(std::move(r));
  s.ReadLater();
  return std::unique_ptr<QueuedRead>(new QueuedRead(state_, id));
}

PageCourseware::QueuedRead::~QueuedRead() {
  if (const std::shared_ptr<State> state = state_.lock()) state->LeaveRead(id_);
}

std::unique_ptr<PageCourseware::Waiting> PageCourseware::Download(const std::string& url,
                                                                  const net::HttpDownload& settings,
                                                                  DownloadHandlers handlers) {
  State& s = *state_;
  const std::string key = HttpKey(url);
  // Before this control is counted off: an outcome kept for it stays.
  s.Prune();
  s.Take(key);
  std::shared_ptr<State::Download> d;
  for (const auto& running : s.downloads) {
    if (running->key == key && running->max_bytes == settings.MaxBytes() && (!running->done || running->kept)) {
      d = running;
      break;
    }
  }
  const bool answered = d && d->done;
  const int ticket = ++s.next_ticket;
  if (!d) d = s.Start(key, url, settings, ticket);
  d->waiting.emplace(ticket, std::move(handlers));
  if (answered) {
    // Told from the loop, as every download's outcome is (with any other
    // control that came for it meanwhile), in its turn.
    ui::Post([later = State::Later(state_, d)] {
      later([](State& s, const std::shared_ptr<State::Download>&) {
        s.Deliver();
        s.ForgetWritten();
      });
    });
  }
  return std::unique_ptr<Waiting>(new Waiting(state_, ticket));
}

bool PageCourseware::KeepDownloadAt(const CoursewareBytes& body, const std::string& path, std::string* why) {
  State& s = *state_;
  if (!body) return false;
  s.ForgetWritten();
  // The page's folder and the control's are the process's own: what is
  // written there is written in place.
  auto copy = std::find_if(s.written.begin(), s.written.end(),
                           [&](const State::Written& w) { return w.body.lock() == body; });
  if (copy == s.written.end()) {
    if (s.folder.empty()) s.folder = InstanceFolder("page");
    const std::string file = s.folder.empty() ? std::string() : io::JoinPath(s.folder, "download" + std::to_string(++s.copies));
    if (file.empty() || !io::WriteScratchFile(file, body->Bytes())) return io::WriteScratchFile(path, body->Bytes(), why);
    copy = s.written.insert(s.written.end(), State::Written{body, file});
  }
  // A file the control kept before makes way; its new name is the copy's.
  io::RemoveFile(path);
  return link(copy->path.c_str(), path.c_str()) == 0 || io::WriteScratchFile(path, body->Bytes(), why);
}

bool KeepDownload(PageCourseware* page, const CoursewareBytes& body, const std::string& path,
                  const std::string& sought, std::string* said) {
  if (!body) return false;
  // A control whose folder could not be made has no place for it: why
  // its private folder could not be, naming where it was sought.
  std::string why = path.empty() ? io::TempFolderFailure() : std::string();
  if (!path.empty() &&
      (page ? page->KeepDownloadAt(body, path, &why) : io::WriteScratchFile(path, body->Bytes(), &why)))
    return true;
  if (said)
    *said = "不能把收到的课件写进临时文件夹" +
            (path.empty() ? std::string() : "“" + text::WellFormedUtf8(io::FolderOf(path)) + "”") + "（" + sought +
            "：" + why + "）";
  return false;
}

PageCourseware::Waiting::~Waiting() {
  if (const std::shared_ptr<State> state = state_.lock()) state->Leave(id_);
}

int PageCourseware::DownloadsStarted() const { return state_->started; }

size_t PageCourseware::FilesToRead() const { return state_->disk_reads.size(); }

size_t PageCourseware::DownloadsAwaited() const {
  size_t n = 0;
  for (const auto& d : state_->downloads) n += d->waiting.size();
  return n;
}

size_t PageCourseware::Kept() const {
  size_t n = state_->kept_files.size();
  for (const auto& d : state_->downloads) n += d->done && d->kept && d->body ? 1 : 0;
  return n;
}

}  // namespace shells

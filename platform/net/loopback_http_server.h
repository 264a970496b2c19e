#pragma once
// A small HTTP/1.0 server on 127.0.0.1 that serves the files of one folder
// and its subfolders (GET only, one reply per connection, any number of
// connections at once).
// Tests and the look at the web hosts run it; it is no server for the world.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace net {

class LoopbackHttpServer {
 public:
  explicit LoopbackHttpServer(std::string folder);
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  // Listens at an ephemeral port; false when it cannot.
  bool Listen();
  int Port() const;
  // "http://127.0.0.1:PORT/" followed by the path.
  std::string Url(const std::string& path) const;

  // The request paths served so far, in order, and the heads they came with
  // (request line and fields).
  const std::vector<std::string>& Requests() const { return requests_; }
  const std::vector<std::string>& RequestHeads() const { return request_heads_; }
  // Answers a path with this status and body instead of a file.
  void SetReply(const std::string& path, int status, std::string body);
  // Answers a path with these bytes, head and all, as they are: a server
  // that says what it likes (a redirect, a length it does not keep to).
  void SetRawReply(const std::string& path, std::string bytes);
  // Answers a path with a redirect of `status` (301, 302, 303, 307 or 308)
  // to `location`, as it is given: an address, or one relative to the
  // path's. Redirects to one another make chains and loops.
  void SetRedirect(const std::string& path, int status, const std::string& location);
  // Answers a path with a 200 of unknown length, chunked, that goes on
  // without end: blocks of `block_bytes` as fast as the client takes them,
  // `most_blocks` at most and for `most_ms` at most, then the connection is
  // cut (no last chunk). A server that never stops sending, held to what a
  // test can bear.
  void SetEndlessReply(const std::string& path, size_t block_bytes, int64_t most_blocks, int most_ms);
  // The forms of a gzip reply that inflates to nothing however long it is
  // sent: a header whose file name never ends, empty stored blocks, empty
  // members.
  enum class EmptyGzip { kEndlessName, kEmptyBlocks, kEmptyMembers };
  // SetEndlessReply of a reply compressed on the way (Content-Encoding:
  // gzip) in one of these forms, its blocks as near `block_bytes` as the
  // form's repeated piece allows.
  void SetEndlessReply(const std::string& path, EmptyGzip form, size_t block_bytes, int64_t most_blocks, int most_ms);
  // Answers a path with `first` as it is, then `piece` repeated without
  // end, in blocks near `block_bytes`, as fast as the client takes them,
  // `most_blocks` at most and for `most_ms` at most, then cuts the
  // connection: the hostile forms no other answer makes (a head whose
  // fields never end, one chunk announced larger than anything, fields
  // after the last chunk without end).
  void SetRawEndlessReply(const std::string& path, std::string first, std::string piece, size_t block_bytes,
                          int64_t most_blocks, int most_ms);
  // What a reply without end (any of the above) has handed to its
  // connections so far, all its connections together; what a client stops
  // reading stops this.
  uint64_t SentWithoutEnd(const std::string& path) const;
  // Holds back the answer to a path (a file, or any reply set for it) for
  // `ms` after its request: a slow server.
  void SetDelay(const std::string& path, int ms) { delays_[path] = ms; }
  // Holds back the answers to a path until LetGo(path), which answers the
  // requests that came meanwhile: a test orders the replies of a page by
  // what it has seen arrive, not by the clock.
  void Hold(const std::string& path);
  void LetGo(const std::string& path);
  // Answers a path with a 200 of unknown length, chunked, that sends
  // `first_bytes` at once and then one byte every `every_ms`, for `most_ms`
  // at most, then cuts the connection: a server that fills its room and
  // stalls without ever falling silent.
  void SetTricklingReply(const std::string& path, size_t first_bytes, int every_ms, int most_ms);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
  std::string folder_;
  std::vector<std::string> requests_;
  std::vector<std::string> request_heads_;
  // Whole replies, head and all, shared with the connections sending them.
  std::map<std::string, std::shared_ptr<const std::string>> replies_;
  struct Endless {
    size_t block_bytes = 0;
    int64_t most_blocks = 0;
    int most_ms = 0;
    std::string head_lines{};   // besides those every such reply has
    std::string first{};        // sent once before the blocks
    std::string piece = "x";    // a block is this repeated
    bool raw = false;           // `first` is the whole head, and blocks are no chunks
  };
  std::map<std::string, Endless> endless_;
  std::map<std::string, std::shared_ptr<uint64_t>> sent_without_end_;
  struct Trickling {
    size_t first_bytes = 0;
    int every_ms = 0;
    int most_ms = 0;
  };
  std::map<std::string, Trickling> trickling_;
  std::map<std::string, int> delays_;
  friend struct Impl;
};

}  // namespace net

// Serves a folder over HTTP on 127.0.0.1, as the tests' loopback server
// does, for timing the web hosts on pages and courseware that come over the
// network; with --endless, one path answers a chunked reply without end
// (held to BLOCKS blocks of a megabyte and SECONDS seconds a connection);
// with --gzip, one path answers the bytes of a gzip file as a reply
// compressed on the way (Content-Encoding: gzip), as a server compressing
// what it sends does; with --endless-gzip, one path answers a gzip reply
// without end that inflates to nothing (FORM: name, a header whose file
// name never ends; blocks, empty stored blocks; members, empty members);
// with --redirect, one path answers a redirect of STATUS (301, 302, 303,
// 307, 308) to LOCATION as given (an address, or one relative to the
// path's), chains and loops of them as they are named; with --trickle, one
// path answers FIRST bytes and then one every MS milliseconds; with --hostile,
// one path answers without end, as fast as the client takes it, for SECONDS
// a connection, in a FORM no honest server sends (head, a 200 whose head's
// fields never end; head302, a 302 naming its Location whose fields never
// end; chunk, one chunk announced as 7fffffffffffffff bytes; trailer, fields
// after the last chunk that never end).
//   web_server FOLDER [--endless PATH BLOCKS SECONDS] [--endless-gzip PATH FORM BLOCKS SECONDS]
//              [--gzip PATH FILE.gz] [--redirect PATH STATUS LOCATION] [--trickle PATH FIRST MS]
//              [--hostile PATH FORM SECONDS] [--for SECONDS]
// Prints the address of the folder ("http://127.0.0.1:PORT/") and serves
// until killed, or for the given seconds.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "bench/bench_args.h"
#include "platform/io/files.h"
#include "platform/net/loopback_http_server.h"
#include "platform/net/serving_loop.h"

namespace {

const char kUsage[] =
    "usage: web_server FOLDER [--endless PATH BLOCKS SECONDS] [--endless-gzip PATH FORM BLOCKS SECONDS]\n"
    "                  [--gzip PATH FILE.gz] [--redirect PATH STATUS LOCATION] [--trickle PATH FIRST MS]\n"
    "                  [--hostile PATH FORM SECONDS] [--for SECONDS]\n";

}  // namespace

int main(int argc, char** argv) {
  if (const int status = bench_args::Screen(argc, argv, kUsage, 2); status >= 0) return status;
  if (argc < 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  net::ServingLoop loop(argc, argv);
  net::LoopbackHttpServer server(argv[1]);
  int seconds = 0;
  for (int i = 2; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--endless" && i + 3 < argc) {
      server.SetEndlessReply(std::string("/") + argv[i + 1], 1024 * 1024, std::atoll(argv[i + 2]),
                             std::atoi(argv[i + 3]) * 1000);
      i += 3;
    } else if (option == "--endless-gzip" && i + 4 < argc) {
      using Form = net::LoopbackHttpServer::EmptyGzip;
      const std::string form = argv[i + 2];
      if (form != "name" && form != "blocks" && form != "members") {
        std::fprintf(stderr, "web_server: what form is %s?\n", argv[i + 2]);
        return 2;
      }
      server.SetEndlessReply(std::string("/") + argv[i + 1],
                             form == "name" ? Form::kEndlessName : form == "blocks" ? Form::kEmptyBlocks : Form::kEmptyMembers,
                             1024 * 1024, std::atoll(argv[i + 3]), std::atoi(argv[i + 4]) * 1000);
      i += 4;
    } else if (option == "--gzip" && i + 2 < argc) {
      const std::optional<std::vector<uint8_t>> bytes = io::ReadFile(argv[i + 2]);
      if (!bytes) {
        std::fprintf(stderr, "web_server: cannot read %s\n", argv[i + 2]);
        return 1;
      }
      server.SetRawReply(std::string("/") + argv[i + 1],
                         "HTTP/1.0 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " + std::to_string(bytes->size()) +
                             "\r\n\r\n" + std::string(bytes->begin(), bytes->end()));
      i += 2;
    } else if (option == "--redirect" && i + 3 < argc) {
      server.SetRedirect(std::string("/") + argv[i + 1], std::atoi(argv[i + 2]), argv[i + 3]);
      i += 3;
    } else if (option == "--trickle" && i + 3 < argc) {
      server.SetTricklingReply(std::string("/") + argv[i + 1], std::strtoull(argv[i + 2], nullptr, 10),
                               std::atoi(argv[i + 3]), 12 * 60 * 1000);
      i += 3;
    } else if (option == "--hostile" && i + 3 < argc) {
      const std::string form = argv[i + 2];
      const std::string chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
      const std::string field = "X-Pad: " + std::string(90, 'p') + "\r\n";
      std::string first, piece = field;
      if (form == "head") {
        first = "HTTP/1.1 200 OK\r\n";
      } else if (form == "head302") {
        first = "HTTP/1.1 302 Found\r\nLocation: /\r\n";
      } else if (form == "chunk") {
        first = chunked + "7fffffffffffffff\r\n";
        piece = "x";
      } else if (form == "trailer") {
        first = chunked + "5\r\nhello\r\n0\r\n";
      } else {
        std::fprintf(stderr, "web_server: what form is %s?\n", argv[i + 2]);
        return 2;
      }
      server.SetRawEndlessReply(std::string("/") + argv[i + 1], first, piece, 1024 * 1024, int64_t{1} << 40,
                                std::atoi(argv[i + 3]) * 1000);
      i += 3;
    } else if (option == "--for" && i + 1 < argc) {
      seconds = std::atoi(argv[++i]);
    } else {
      std::fprintf(stderr, "web_server: what is %s?\n", argv[i]);
      return 2;
    }
  }
  if (!server.Listen()) {
    std::fprintf(stderr, "web_server: cannot listen\n");
    return 1;
  }
  std::printf("%s\n", server.Url("").c_str());
  std::fflush(stdout);
  return loop.Run(seconds);
}

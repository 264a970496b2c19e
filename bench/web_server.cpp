// Serves a folder over HTTP on 127.0.0.1, as the tests' loopback server
// does, for timing the web hosts on pages and courseware that come over the
// network; with --endless, one path answers a chunked reply without end
// (held to BLOCKS blocks of a megabyte and SECONDS seconds a connection).
//   web_server FOLDER [--endless PATH BLOCKS SECONDS] [--for SECONDS]
// Prints the address of the folder ("http://127.0.0.1:PORT/") and serves
// until killed, or for the given seconds.
#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/net/loopback_http_server.h"

int main(int argc, char** argv) {
  if (argc < 2 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: web_server FOLDER [--endless PATH BLOCKS SECONDS] [--for SECONDS]\n");
    return 2;
  }
  QCoreApplication app(argc, argv);
  net::LoopbackHttpServer server(argv[1]);
  int seconds = 0;
  for (int i = 2; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--endless" && i + 3 < argc) {
      server.SetEndlessReply(std::string("/") + argv[i + 1], 1024 * 1024, std::atoll(argv[i + 2]),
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
  if (seconds > 0) QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
  return app.exec();
}

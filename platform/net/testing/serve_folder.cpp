// Serves a folder on 127.0.0.1 through a ServingLoop for the given seconds
// (0: until ended), as a program that does nothing but serve: the loop's
// test starts it without a display. Prints the folder's address first.
//   net_serve_folder FOLDER SECONDS
#include <cstdio>
#include <cstdlib>

#include "platform/net/loopback_http_server.h"
#include "platform/net/serving_loop.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: net_serve_folder FOLDER SECONDS\n");
    return 2;
  }
  net::ServingLoop loop(argc, argv);
  net::LoopbackHttpServer server(argv[1]);
  if (!server.Listen()) return 1;
  std::printf("%s\n", server.Url("").c_str());
  std::fflush(stdout);
  return loop.Run(std::atoi(argv[2]));
}

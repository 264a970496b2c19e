// LumoraWeb PAGE: plays the optics courseware of a page (and any mechanics
// courseware beside it).
#include "shells/web/web_host.h"

int main(int argc, char** argv) { return shells::RunWebHost(argc, argv, "LumoraWeb"); }

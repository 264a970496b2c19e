// TorvaneWeb PAGE: plays the mechanics courseware of an exported page.
#include "shells/web/web_host.h"

int main(int argc, char** argv) { return shells::RunWebHost(argc, argv, "TorvaneWeb"); }

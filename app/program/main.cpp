// The updater's program file. Everything happens in TrovixStart, so that tests can run the same start-up.
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/TrovixStart.h"

int main(int argc, char** argv) {
  // One heap for every thread. Its threads allocate little, but a rescan walks the folders on a thread of its own,
  // and a heap of that thread's would keep what the walk freed (its listings, its records: 3 MB at 10,000
  // packages) for no one else to reuse.
  mallopt(M_ARENA_MAX, 1);
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const int answered = TrovixFrontDoor(arguments, stdout, stderr);
  if (answered >= 0) return answered;
  char path[4096];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  std::string folder = n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string(argc > 0 ? argv[0] : "");
  const std::size_t slash = folder.rfind('/');
  folder = slash == std::string::npos ? std::string("./") : folder.substr(0, slash + 1);
  return TrovixStart(folder);
}

// A display of a test's own: an X server without a screen (Xvfb) on a free display number, where the program's
// boxes really wait for an answer (the offscreen platform answers them itself), and a look at the windows it shows.
#pragma once

#include <sys/types.h>

#include <string>

class VirtualDisplay {
 public:
  // Starts the server and waits (within a bound) until it takes connections; name() is empty when it did not.
  VirtualDisplay();
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  // ":N", for DISPLAY.
  const std::string& name() const { return name_; }
  // Waits (at most limitMs) until a top-level window with exactly this title is mapped; false when none was.
  bool WaitForWindow(const std::string& title, int limitMs) const;

 private:
  pid_t pid_ = -1;
  std::string name_;
};

// What the fuzz targets that need real files share: one private folder per process and a plain file writer.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace fuzzsupport {

// A fresh folder under $TMPDIR (or /tmp), removed by nobody: a fuzz run is short-lived and its files are tiny.
inline std::string PrivateFolder() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/trovix-fuzz-XXXXXX";
  if (!::mkdtemp(pattern.data())) std::abort();
  return pattern;
}

inline void WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) std::abort();
  std::size_t done = 0;
  while (done < size) {
    const ssize_t put = ::write(fd, data + done, size - done);
    if (put <= 0) std::abort();
    done += static_cast<std::size_t>(put);
  }
  ::close(fd);
}

}  // namespace fuzzsupport

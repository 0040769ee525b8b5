#include "tests/support/gui/Pipes.h"

#include <thread>

namespace {

// Moves what the pipe holds now into `buffer`; false when the pipe has ended and holds nothing.
bool TakeAvailable(HANDLE pipe, std::string& buffer) {
  DWORD available = 0;
  if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr)) return false;
  if (available == 0) return true;
  std::string chunk(available, '\0');
  DWORD got = 0;
  if (!ReadFile(pipe, chunk.data(), available, &got, nullptr)) return false;
  buffer.append(chunk, 0, got);
  return true;
}

}  // namespace

std::optional<std::string> ReadPipeLine(HANDLE pipe, std::string& buffer, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (true) {
    const auto end = buffer.find('\n');
    if (end != std::string::npos) {
      std::string line = buffer.substr(0, end);
      buffer.erase(0, end + 1);
      return line;
    }
    const std::size_t before = buffer.size();
    if (!TakeAvailable(pipe, buffer)) return std::nullopt;
    if (buffer.size() > before) continue;
    if (std::chrono::steady_clock::now() > until) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

std::string ReadPipeNow(HANDLE pipe, std::string& buffer) {
  std::size_t before;
  do {
    before = buffer.size();
  } while (TakeAvailable(pipe, buffer) && buffer.size() > before);
  std::string all;
  all.swap(buffer);
  return all;
}

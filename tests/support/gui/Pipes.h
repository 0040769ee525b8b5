#pragma once
// Reading what a child program writes into a pipe of the platform's, line by line, without ever waiting past a
// bound: a child that hangs fails the test instead of hanging it.

#include <chrono>
#include <optional>
#include <string>

#include "platform/win/Process.h"

// The next line (without its end) from the read end `pipe`, waiting at most `limit` for it; nothing at the bound
// or when the pipe ended first. `buffer` keeps what was read beyond the line for the next call.
std::optional<std::string> ReadPipeLine(HANDLE pipe, std::string& buffer, std::chrono::milliseconds limit);
// Everything the pipe holds now, after `buffer`; never waits. Once the writer has ended that is all it wrote.
std::string ReadPipeNow(HANDLE pipe, std::string& buffer);

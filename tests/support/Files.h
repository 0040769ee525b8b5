// Whole-file reads and writes for test setup and checks.
#pragma once

#include <string>

// The file's bytes; empty when it cannot be read.
std::string ReadAll(const std::string& path);
// Replaces the file with the bytes; throws std::runtime_error when that fails, so setup faults show.
void WriteAll(const std::string& path, const std::string& contents);

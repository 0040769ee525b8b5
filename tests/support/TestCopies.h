// Copies of the running test program that a test starts to play another process (a second start of the program, a
// program on a display of its own). A copy runs the one test it was started for and nothing else: whatever the
// caller selected for this program (GTEST_FILTER, GTEST_REPEAT, shards, an output file, in its environment as gtest
// and IDEs put them) is not handed down, and a copy that finds itself asked to run any other test, or to run its
// own more than once, ends before it runs anything. A copy starts no copies of its own. Without this, a copy that
// inherits the caller's filter runs the test that started it, which starts copies again, without end.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/support/ChildProgram.h"

// The variable that marks a copy: the full name of the one test it runs ("Suite.Name"), or the pattern of the tests
// of one group that play one other program together ("Suite.*").
constexpr const char* kTestCopyVariable = "TROVIX_TEST_COPY_OF";
// The status of a copy that was asked to run more than its one test, and ended without running any.
constexpr int kRefusedTestCopyStatus = 97;

// Whether this process is such a copy.
bool IsTestCopy();

// How to start a copy that runs `test` ("Suite.Name", or a pattern as above) alone, with `arguments`: this program,
// with the environment of this process without anything that selects, repeats, shards or reports its tests (every
// GTEST_* and TESTBRIDGE_* variable, XML_OUTPUT_FILE, TEST_PREMATURE_EXIT_FILE), then with `changes` made, GTEST_FILTER
// naming the test and the marker set. In a copy, nothing (an empty program, which no start takes), with a line on the
// standard error.
ProgramCommand TestCopyCommand(const std::string& test, const EnvironmentChanges& changes = {},
                               const std::vector<std::string>& arguments = {});

// A copy started in the background, as StartedProgram starts a program; not started in a copy.
std::unique_ptr<StartedProgram> StartTestCopy(const std::string& test, const EnvironmentChanges& changes = {},
                                              const ProgramStreams& streams = {});

// A copy run to its end with its output caught, as RunChildProgram runs a program.
ChildResult RunTestCopy(const std::string& test, const EnvironmentChanges& changes = {}, int limitSeconds = 60);

#include "tests/support/TestCopies.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

extern char** environ;

namespace {

std::string ThisProgram() {
    char path[4096];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}

// Variables that gtest reads to choose, repeat, shard or report the tests of a program.
bool SelectsTests(const std::string& name) {
    return name.rfind("GTEST_", 0) == 0 || name.rfind("TESTBRIDGE_", 0) == 0 || name == "XML_OUTPUT_FILE" ||
           name == "TEST_PREMATURE_EXIT_FILE";
}

// A name that selects one test, not a pattern.
bool NamesOneTest(const std::string& filter) { return filter.find_first_of("*?:-") == std::string::npos; }

// In a copy, before any test runs (the filter has been applied by then): anything but what it was started for, or
// that more than once, ends it.
class OnlyWhatTheCopyIsFor : public testing::EmptyTestEventListener {
public:
    void OnTestProgramStart(const testing::UnitTest& unit) override {
        const char* wanted = std::getenv(kTestCopyVariable);
        if (!wanted) return;
        const std::string filter = GTEST_FLAG_GET(filter);
        const int repeat = GTEST_FLAG_GET(repeat);
        const int count = unit.test_to_run_count();
        if (filter == wanted && repeat == 1 && count >= 1 && (count == 1 || !NamesOneTest(wanted))) return;
        std::fprintf(stderr,
                     "a copy of the test program started to run %s was asked to run %d test(s) of \"%s\" %d "
                     "time(s); ending without running any\n",
                     wanted, count, filter.c_str(), repeat);
        std::fflush(stderr);
        ::_exit(kRefusedTestCopyStatus);
    }
};

// Every program that can start copies has this check, since the copies are that same program.
const bool registered = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new OnlyWhatTheCopyIsFor);
    return true;
}();

}  // namespace

bool IsTestCopy() { return std::getenv(kTestCopyVariable) != nullptr; }

ProgramCommand TestCopyCommand(const std::string& test, const EnvironmentChanges& changes,
                               const std::vector<std::string>& arguments) {
    (void)registered;
    if (IsTestCopy()) {
        std::fprintf(stderr, "a copy of the test program (%s) was about to start a copy (%s); not started\n",
                     std::getenv(kTestCopyVariable), test.c_str());
        return {};
    }
    EnvironmentChanges all = changes;
    for (char** entry = environ; *entry; ++entry) {
        const std::string variable = *entry;
        const std::string name = variable.substr(0, variable.find('='));
        if (SelectsTests(name) && !all.count(name)) all[name] = std::nullopt;
    }
    // The filter goes in the environment, so that the copy's arguments are its own (a second start hands them on).
    all["GTEST_FILTER"] = test;
    all[kTestCopyVariable] = test;
    return ProgramCommand{ThisProgram(), arguments, EnvironmentWith(all)};
}

std::unique_ptr<StartedProgram> StartTestCopy(const std::string& test, const EnvironmentChanges& changes,
                                              const ProgramStreams& streams) {
    return std::make_unique<StartedProgram>(TestCopyCommand(test, changes), streams);
}

ChildResult RunTestCopy(const std::string& test, const EnvironmentChanges& changes, int limitSeconds) {
    return RunChildProgram(TestCopyCommand(test, changes), limitSeconds);
}

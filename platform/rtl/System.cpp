// TObject's class name, rounding and truncating doubles, the shared random generator and the program's arguments.
#include "platform/rtl/System.h"

#include "platform/rtl/Math.h"
#include "platform/rtl/SysUtils.h"

#include <cxxabi.h>
#include <unistd.h>

#include <fstream>
#include <vector>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <random>

String TObject::ClassName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    String name = status == 0 && demangled ? String(demangled.get()) : String(mangled);
    // Drop namespaces and template arguments' outer qualification: "ns::TFoo" -> "TFoo".
    const auto lt = name.find('<');
    const auto colon = name.rfind("::", lt);
    if (colon != String::npos) name.erase(0, colon + 2);
    return name;
}

namespace {
// A double outside the 64-bit range has no integer to become.
Int64 ToInt64(double value) {
    if (!(value >= -9223372036854775808.0 && value < 9223372036854775808.0)) throw EInvalidOp(rtlmsg::InvalidOp);
    return static_cast<Int64>(value);
}
}  // namespace

Int64 Round(double value) {
    switch (GetRoundMode()) {
        case rmDown: return ToInt64(std::floor(value));
        case rmUp: return ToInt64(std::ceil(value));
        case rmTruncate: return ToInt64(std::trunc(value));
        case rmNearest: break;
    }
    // Half to even, stated here rather than left to the C library's current rounding mode.
    const double floor = std::floor(value);
    const double diff = value - floor;
    double result = floor;
    if (diff > 0.5 || (diff == 0.5 && std::fmod(floor, 2.0) != 0.0)) result = floor + 1.0;
    return ToInt64(result);
}

Int64 Trunc(double value) { return ToInt64(std::trunc(value)); }

double Frac(double value) { return value - std::trunc(value); }

double Int(double value) { return std::trunc(value); }

namespace {
struct Generator {
    std::mutex lock;
    std::mt19937 engine{0};
};
Generator& SharedGenerator() {
    static Generator g;
    return g;
}
}  // namespace

int Random(int range) {
    if (range <= 0) return 0;
    auto& g = SharedGenerator();
    std::lock_guard guard(g.lock);
    return std::uniform_int_distribution<int>(0, range - 1)(g.engine);
}

double Random() {
    auto& g = SharedGenerator();
    std::lock_guard guard(g.lock);
    return std::uniform_real_distribution<double>(0.0, 1.0)(g.engine);
}

void Randomize() {
    RandSeed(static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
             static_cast<std::uint32_t>(std::random_device{}()));
}

void RandSeed(std::uint32_t seed) {
    auto& g = SharedGenerator();
    std::lock_guard guard(g.lock);
    g.engine.seed(seed);
}

namespace {
// The command line as the kernel holds it: NUL-separated, bounded.
const std::vector<String>& CommandLine() {
    static const std::vector<String> args = [] {
        std::vector<String> out;
        std::ifstream in("/proc/self/cmdline", std::ios::binary);
        String arg;
        std::size_t total = 0;
        for (char c; total < (1u << 20) && in.get(c); ++total) {
            if (c == '\0') {
                out.push_back(arg);
                arg.clear();
            } else {
                arg += c;
            }
        }
        if (!arg.empty()) out.push_back(arg);
        return out;
    }();
    return args;
}
}  // namespace

int ParamCount() {
    const auto& args = CommandLine();
    return args.empty() ? 0 : static_cast<int>(args.size()) - 1;
}

String ParamStr(int index) {
    if (index == 0) {
        // The program's own full path, as the class library gives it.
        char path[4096];
        const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
        if (n > 0) return String(path, static_cast<std::size_t>(n));
    }
    const auto& args = CommandLine();
    return index >= 0 && index < static_cast<int>(args.size()) ? args[static_cast<std::size_t>(index)] : String();
}

void Halt(int exitCode) { std::exit(exitCode); }

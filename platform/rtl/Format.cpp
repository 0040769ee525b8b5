// Format: "%[index:][-][width][.precision]type", types d u x e f g n m p s and "%%".
#include <cstdio>

#include "platform/rtl/SysUtils.h"

namespace {

class Formatter {
public:
    Formatter(const String& format, const TVarRec* args, std::size_t count, const TFormatSettings& fs)
        : fmt_(format), args_(args), count_(count), fs_(fs) {}

    String Run() {
        String out;
        std::size_t i = 0;
        while (i < fmt_.size()) {
            const char c = fmt_[i];
            if (c != '%') {
                out += c;
                ++i;
            } else if (i + 1 < fmt_.size() && fmt_[i + 1] == '%') {
                out += '%';
                i += 2;
            } else {
                out += Directive(i);
            }
        }
        return out;
    }

private:
    [[noreturn]] void Invalid() const { throw EConvertError(Format(rtlmsg::InvalidFormat, fmt_)); }

    const TVarRec& Next(std::size_t specStart, std::size_t specEnd) {
        if (next_ >= count_)
            throw EConvertError(Format(rtlmsg::ArgumentMissing, fmt_.substr(specStart, specEnd - specStart)));
        return args_[next_++];
    }

    // A number, "*" (taken from the arguments) or nothing (-1).
    int Number(std::size_t& i, std::size_t specStart) {
        if (i < fmt_.size() && fmt_[i] == '*') {
            ++i;
            const TVarRec& arg = Next(specStart, i);
            if (arg.kind() != TVarRec::vtInteger && arg.kind() != TVarRec::vtUnsigned) Invalid();
            const Int64 v = arg.kind() == TVarRec::vtInteger ? arg.asInt() : static_cast<Int64>(arg.asUnsigned());
            return static_cast<int>(std::clamp<Int64>(v, -1, 4096));
        }
        if (i >= fmt_.size() || fmt_[i] < '0' || fmt_[i] > '9') return -1;
        Int64 v = 0;
        while (i < fmt_.size() && fmt_[i] >= '0' && fmt_[i] <= '9') {
            v = std::min<Int64>(v * 10 + (fmt_[i] - '0'), 4096);
            ++i;
        }
        return static_cast<int>(v);
    }

    String Directive(std::size_t& i) {
        const std::size_t start = i++;
        int n = Number(i, start);
        if (i < fmt_.size() && fmt_[i] == ':') {
            if (n < 0) n = 0;
            next_ = static_cast<std::size_t>(n);
            ++i;
            n = -1;
        }
        bool left = false;
        if (n < 0 && i < fmt_.size() && fmt_[i] == '-') {
            left = true;
            ++i;
        }
        int width = n >= 0 ? n : Number(i, start);
        int precision = -1;
        if (i < fmt_.size() && fmt_[i] == '.') {
            ++i;
            precision = Number(i, start);
        }
        if (i >= fmt_.size()) Invalid();
        const char type = static_cast<char>(fmt_[i] | 0x20);
        ++i;
        const String text = Convert(type, precision, Next(start, i));
        if (width > static_cast<int>(text.size())) {
            const String pad(static_cast<std::size_t>(width) - text.size(), ' ');
            return left ? text + pad : pad + text;
        }
        return text;
    }

    static bool IsInteger(const TVarRec& a) {
        return a.kind() == TVarRec::vtInteger || a.kind() == TVarRec::vtUnsigned;
    }

    // Negative 32-bit values print as their unsigned bit pattern, as the class library's integers do.
    static UInt64 Unsigned(const TVarRec& a) {
        if (a.kind() == TVarRec::vtUnsigned) return a.asUnsigned();
        const Int64 v = a.asInt();
        if (v < 0 && v >= INT32_MIN) return static_cast<std::uint32_t>(v);
        return static_cast<UInt64>(v);
    }

    static String MinDigits(String digits, int precision) {
        if (precision > static_cast<int>(digits.size()))
            digits.insert(0, static_cast<std::size_t>(precision) - digits.size(), '0');
        return digits;
    }

    String Convert(char type, int precision, const TVarRec& arg) {
        switch (type) {
            case 'd': {
                if (!IsInteger(arg)) Invalid();
                if (arg.kind() == TVarRec::vtUnsigned) return MinDigits(std::to_string(arg.asUnsigned()), precision);
                const Int64 v = arg.asInt();
                const String digits =
                    MinDigits(std::to_string(v < 0 ? -static_cast<UInt64>(v) : static_cast<UInt64>(v)), precision);
                return v < 0 ? "-" + digits : digits;
            }
            case 'u':
                if (!IsInteger(arg)) Invalid();
                return MinDigits(std::to_string(Unsigned(arg)), precision);
            case 'x': {
                if (!IsInteger(arg)) Invalid();
                char buffer[32];
                std::snprintf(buffer, sizeof buffer, "%llX", static_cast<unsigned long long>(Unsigned(arg)));
                return MinDigits(buffer, precision);
            }
            case 'p': {
                if (arg.kind() != TVarRec::vtPointer) Invalid();
                char buffer[32];
                std::snprintf(buffer, sizeof buffer, "%016llX",
                              static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(arg.asPointer())));
                return buffer;
            }
            case 's': {
                if (arg.kind() != TVarRec::vtString && arg.kind() != TVarRec::vtChar) Invalid();
                const String& s = arg.asString();
                return precision >= 0 && precision < static_cast<int>(s.size())
                           ? s.substr(0, static_cast<std::size_t>(precision))
                           : s;
            }
            case 'e': return FloatToStrF(Float(arg), ffExponent, precision < 0 ? 15 : precision, 3, fs_);
            case 'f': return FloatToStrF(Float(arg), ffFixed, 18, precision < 0 ? 2 : precision, fs_);
            case 'g': return FloatToStrF(Float(arg), ffGeneral, precision < 0 ? 15 : precision, 3, fs_);
            case 'n': return FloatToStrF(Float(arg), ffNumber, 18, precision < 0 ? 2 : precision, fs_);
            case 'm':
                return FloatToStrF(Float(arg), ffCurrency, 18, precision < 0 ? fs_.CurrencyDecimals : precision, fs_);
            default: Invalid();
        }
    }

    // Integers are accepted where a float is asked for; C++ callers pass them without thinking.
    double Float(const TVarRec& arg) const {
        switch (arg.kind()) {
            case TVarRec::vtFloat: return arg.asFloat();
            case TVarRec::vtInteger: return static_cast<double>(arg.asInt());
            case TVarRec::vtUnsigned: return static_cast<double>(arg.asUnsigned());
            default: Invalid();
        }
    }

    const String& fmt_;
    const TVarRec* args_;
    std::size_t count_;
    const TFormatSettings& fs_;
    std::size_t next_ = 0;
};

}  // namespace

String FormatV(const String& format, const TVarRec* args, std::size_t count, const TFormatSettings& settings) {
    return Formatter(format, args, count, settings).Run();
}

#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/rtl/SysUtils.h"

void Abort() { throw EAbort(rtlmsg::OperationAborted); }

void AbstractErrorProc() { throw EAbstractError(rtlmsg::AbstractError); }

void Assert(bool condition, const String& message, const char* file, int line) {
    if (!condition) throw EAssertionFailed(Format(rtlmsg::AssertionFailed, message, String(file ? file : ""), line));
}

void RaiseInOutError(int errnoValue) {
    if (errnoValue == ENOENT) throw EInOutError(rtlmsg::FileNotFound);
    throw EInOutError(Format(rtlmsg::InOutError, errnoValue));
}

String SysErrorMessage(int errorCode) {
    char buffer[256];
    // The GNU strerror_r may answer a static text instead of filling the buffer.
    const char* text = strerror_r(errorCode, buffer, sizeof buffer);
    return text ? String(text) : String();
}

void Sleep(Cardinal milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/rtl/Classes.h"

// ---- TStream

Int64 TStream::Size() {
    const Int64 here = Seek(0, soCurrent);
    const Int64 end = Seek(0, soEnd);
    Seek(here, soBeginning);
    return end;
}

void TStream::SetSize(Int64 /*NewSize*/) {}

void TStream::ReadBuffer(void* Buffer, Int64 Count) {
    if (Count < 0 || (Count != 0 && Read(Buffer, Count) != Count)) throw EReadError(rtlmsg::ReadError);
}

void TStream::WriteBuffer(const void* Buffer, Int64 Count) {
    if (Count < 0 || (Count != 0 && Write(Buffer, Count) != Count)) throw EWriteError(rtlmsg::WriteError);
}

Int64 TStream::CopyFrom(TStream* Source, Int64 Count) {
    if (Count == 0) {
        Source->SetPosition(0);
        Count = Source->Size();
    }
    Byte buffer[64 * 1024];
    Int64 left = Count;
    while (left > 0) {
        const Int64 n = std::min<Int64>(left, sizeof buffer);
        Source->ReadBuffer(buffer, n);
        WriteBuffer(buffer, n);
        left -= n;
    }
    return Count;
}

// ---- memory streams

Int64 TCustomMemoryStream::Read(void* Buffer, Int64 Count) {
    const Int64 size = static_cast<Int64>(data_.size());
    if (Count <= 0 || position_ >= size) return 0;
    const Int64 n = std::min(Count, size - position_);
    std::memcpy(Buffer, data_.data() + position_, static_cast<std::size_t>(n));
    position_ += n;
    return n;
}

Int64 TCustomMemoryStream::Seek(Int64 Offset, TSeekOrigin Origin) {
    const Int64 base = Origin == soBeginning ? 0 : Origin == soCurrent ? position_ : static_cast<Int64>(data_.size());
    // A position before the start is clamped; one past the end is allowed and grows the data on write.
    position_ = std::max<Int64>(0, base + Offset);
    return position_;
}

void TCustomMemoryStream::SaveToStream(TStream* Stream) {
    if (!data_.empty()) Stream->WriteBuffer(data_.data(), static_cast<Int64>(data_.size()));
}

void TCustomMemoryStream::SaveToFile(const String& FileName) {
    TFileStream file(FileName, fmCreate);
    SaveToStream(&file);
}

Int64 TMemoryStream::Write(const void* Buffer, Int64 Count) {
    if (Count <= 0) return 0;
    const Int64 end = position_ + Count;
    if (end < position_ || end > static_cast<Int64>(data_.max_size())) throw EOutOfMemory(rtlmsg::MemoryStreamError);
    if (end > static_cast<Int64>(data_.size())) data_.resize(static_cast<std::size_t>(end));
    std::memcpy(data_.data() + position_, Buffer, static_cast<std::size_t>(Count));
    position_ = end;
    return Count;
}

void TMemoryStream::SetSize(Int64 NewSize) {
    if (NewSize < 0 || NewSize > static_cast<Int64>(data_.max_size())) throw EOutOfMemory(rtlmsg::MemoryStreamError);
    data_.resize(static_cast<std::size_t>(NewSize));
    position_ = std::min(position_, NewSize);
}

void TMemoryStream::Clear() {
    data_.clear();
    position_ = 0;
}

void TMemoryStream::LoadFromStream(TStream* Stream) {
    Stream->SetPosition(0);
    const Int64 size = Stream->Size();
    SetSize(size);
    if (size != 0) Stream->ReadBuffer(data_.data(), size);
    position_ = 0;
}

void TMemoryStream::LoadFromFile(const String& FileName) {
    TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&file);
}

TStringStream::TStringStream(const String& AString) { data_.assign(AString.begin(), AString.end()); }

// ---- handle and file streams

Int64 THandleStream::Read(void* Buffer, Int64 Count) {
    if (Count <= 0) return 0;
    Int64 total = 0;
    auto* p = static_cast<Byte*>(Buffer);
    while (total < Count) {
        const ssize_t n =
            ::read(handle_, p + total, static_cast<std::size_t>(std::min<Int64>(Count - total, SSIZE_MAX)));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        total += n;
    }
    return total;
}

Int64 THandleStream::Write(const void* Buffer, Int64 Count) {
    if (Count <= 0) return 0;
    Int64 total = 0;
    const auto* p = static_cast<const Byte*>(Buffer);
    while (total < Count) {
        const ssize_t n =
            ::write(handle_, p + total, static_cast<std::size_t>(std::min<Int64>(Count - total, SSIZE_MAX)));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        total += n;
    }
    return total;
}

Int64 THandleStream::Seek(Int64 Offset, TSeekOrigin Origin) {
    const int whence = Origin == soBeginning ? SEEK_SET : Origin == soCurrent ? SEEK_CUR : SEEK_END;
    return ::lseek(handle_, Offset, whence);
}

void THandleStream::SetSize(Int64 NewSize) {
    if (NewSize < 0 || ::ftruncate(handle_, NewSize) != 0) throw EWriteError(rtlmsg::WriteError);
    if (Position() > NewSize) SetPosition(NewSize);
}

TFileStream::TFileStream(const String& AFileName, Word Mode) : THandleStream(-1), fileName_(AFileName) {
    if (Mode == fmCreate || (Mode & 0xFF00) == fmCreate) {
        handle_ = ::open(AFileName.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (handle_ < 0) throw EFCreateError(Format(rtlmsg::FCreateError, AFileName, SysErrorMessage(errno)));
        return;
    }
    const int access = (Mode & 3) == fmOpenWrite ? O_WRONLY : (Mode & 3) == fmOpenReadWrite ? O_RDWR : O_RDONLY;
    handle_ = ::open(AFileName.c_str(), access | O_CLOEXEC);
    if (handle_ < 0) throw EFOpenError(Format(rtlmsg::FOpenError, AFileName, SysErrorMessage(errno)));
    struct stat st {};
    if (::fstat(handle_, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(handle_);
        handle_ = -1;
        throw EFOpenError(Format(rtlmsg::FOpenError, AFileName, SysErrorMessage(EISDIR)));
    }
}

TFileStream::~TFileStream() {
    if (handle_ >= 0) ::close(handle_);
}

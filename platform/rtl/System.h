// The base types every unit builds on: text and number aliases, TObject, sets, events, rounding.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

// One string type throughout: UTF-8 in a std::string.
using String = std::string;
using AnsiString = std::string;
using Byte = std::uint8_t;
using Word = std::uint16_t;
using Cardinal = std::uint32_t;
using DWORD = std::uint32_t;
using Integer = std::int32_t;
using LongInt = std::int32_t;
using Int64 = std::int64_t;
using UInt64 = std::uint64_t;
using Extended = double;
// Days since 30 December 1899; the fraction is the time of day.
using TDateTime = double;

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;

    // The dynamic class's own name without namespaces, e.g. "TStringList".
    String ClassName() const;
};

template <class T>
void FreeAndNil(T*& object) {
    T* doomed = object;
    object = nullptr;
    delete doomed;
}

// A class reference: names a class and creates instances of it through its constructor with Args.
// Two references are equal when they name the same class.
template <class Base, class... Args>
class TClassOf {
public:
    TClassOf() = default;
    TClassOf(std::nullptr_t) {}
    template <class T>
    static TClassOf Of() {
        static_assert(std::is_base_of_v<Base, T>);
        TClassOf c;
        c.create_ = [](Args... args) -> Base* { return new T(std::forward<Args>(args)...); };
        c.type_ = &typeid(T);
        return c;
    }
    Base* Create(Args... args) const { return create_ ? create_(std::forward<Args>(args)...) : nullptr; }
    bool IsClassOf(const Base* object) const { return object && type_ && typeid(*object) == *type_; }
    explicit operator bool() const { return create_ != nullptr; }
    bool operator==(const TClassOf& other) const {
        return type_ == other.type_ || (type_ && other.type_ && *type_ == *other.type_);
    }

private:
    Base* (*create_)(Args...) = nullptr;
    const std::type_info* type_ = nullptr;
};

// A set over a small enumeration (values 0..63), written like the class library's sets:
// s << csLoading adds, s >> csLoading removes, s.Contains(csLoading) tests.
template <class E>
class Set {
public:
    constexpr Set() = default;
    constexpr Set(std::initializer_list<E> items) {
        for (E e : items) bits_ |= Bit(e);
    }
    constexpr bool Contains(E e) const { return (bits_ & Bit(e)) != 0; }
    constexpr bool Empty() const { return bits_ == 0; }
    constexpr Set& operator<<(E e) {
        bits_ |= Bit(e);
        return *this;
    }
    constexpr Set& operator>>(E e) {
        bits_ &= ~Bit(e);
        return *this;
    }
    constexpr Set operator+(Set o) const { return FromBits(bits_ | o.bits_); }
    constexpr Set operator*(Set o) const { return FromBits(bits_ & o.bits_); }
    constexpr Set operator-(Set o) const { return FromBits(bits_ & ~o.bits_); }
    constexpr bool operator==(const Set& o) const = default;
    constexpr std::uint64_t Bits() const { return bits_; }
    static constexpr Set FromBits(std::uint64_t b) {
        Set s;
        s.bits_ = b;
        return s;
    }

private:
    static constexpr std::uint64_t Bit(E e) { return std::uint64_t{1} << static_cast<unsigned>(e); }
    std::uint64_t bits_ = 0;
};

// An event handler: a callable with an identity, so a handler can be found again and removed.
// Bound to an object's member function, two events are equal when object and member are the same
// (like the class library's method pointers). Made from any other callable, an event equals only its
// own copies.
template <class Sig>
class TEvent;

template <class R, class... A>
class TEvent<R(A...)> {
public:
    TEvent() = default;
    TEvent(std::nullptr_t) {}

    template <class C>
    TEvent(C* object, R (C::*method)(A...))
        : fn_([object, method](A... a) -> R { return (object->*method)(std::forward<A>(a)...); }) {
        SetIdentity(object, method);
    }
    template <class C>
    TEvent(const C* object, R (C::*method)(A...) const)
        : fn_([object, method](A... a) -> R { return (object->*method)(std::forward<A>(a)...); }) {
        SetIdentity(object, method);
    }
    template <class F,
              class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, TEvent> && std::is_invocable_r_v<R, F&, A...>>>
    TEvent(F f) : fn_(std::move(f)), tag_(NextTag()) {}

    explicit operator bool() const { return static_cast<bool>(fn_); }
    R operator()(A... a) const { return fn_(std::forward<A>(a)...); }

    // The object a member-function handler is bound to (nullptr otherwise).
    const void* Data() const { return object_; }

    bool operator==(const TEvent& o) const {
        if (!fn_ || !o.fn_) return !fn_ && !o.fn_;
        if (tag_ != 0 || o.tag_ != 0) return tag_ == o.tag_;
        return object_ == o.object_ && method_ == o.method_;
    }
    bool operator==(std::nullptr_t) const { return !fn_; }

private:
    template <class O, class M>
    void SetIdentity(O* object, M method) {
        static_assert(sizeof(M) <= sizeof(method_));
        object_ = object;
        std::memcpy(method_.data(), &method, sizeof(M));
    }
    static std::uint64_t NextTag() {
        static std::atomic<std::uint64_t> next{1};
        return next++;
    }

    std::function<R(A...)> fn_;
    const void* object_ = nullptr;
    std::array<unsigned char, 2 * sizeof(void*)> method_{};
    std::uint64_t tag_ = 0;
};

// Rounds half to even, as the class library does: Round(2.5) == 2, Round(3.5) == 4 (unless
// SetRoundMode of Math.h chose another mode). Raises EInvalidOp outside the 64-bit range.
Int64 Round(double value);
// Cuts the fraction off towards zero.
Int64 Trunc(double value);
double Frac(double value);
double Int(double value);

// A method pointer taken apart: the code of the method and the object it is bound to.
struct TMethod {
    void* Code = nullptr;
    void* Data = nullptr;
};

// Ends the process with the exit code at once: the exit handlers and static destructors run (so the
// application object tears its forms down), but no stack is unwound and no finally block runs.
[[noreturn]] void Halt(int exitCode = 0);

// The command line: ParamStr(0) is the program's full path, 1..ParamCount() its arguments.
int ParamCount();
String ParamStr(int index);

// The shared pseudo-random generator: Random(n) gives 0..n-1, Random() gives [0, 1).
int Random(int range);
double Random();
void Randomize();
void RandSeed(std::uint32_t seed);

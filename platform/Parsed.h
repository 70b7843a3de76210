#pragma once
// What every reader of outside data gives back: the value read, or the reason the bytes were
// refused, worded for a person ("DDS header cut short"). Readers never log: the caller knows who
// should hear of a refusal and in which words, and tests check the reason itself.
//
//     Parsed<TTextureImage> image = ReadDds(bytes);
//     if (!image) { g_Log.Write("%s: %s", name, image.Reason().c_str()); }
//
// A reader that fills an object in place (a mesh, a clip) returns Parsed<> with no value.

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <utility>

// The bytes a reader is given; the caller owns them.
using ByteSpan = std::span<const uint8_t>;

inline ByteSpan BytesOf(const std::string& bytes)
{
    return {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
}

// A refusal converts to a Parsed of any type, so a reader writes `return Refuse("...");`.
struct Refusal {
    std::string reason;
};

inline Refusal Refuse(std::string reason) { return Refusal{std::move(reason)}; }

// printf-style reasons for the readers that name counts and offsets.
[[gnu::format(printf, 1, 2)]] inline Refusal RefuseF(const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    return Refusal{text};
}

template <class T = void>
class Parsed {
public:
    Parsed(T value) : value_(std::move(value)), ok_(true) {}
    Parsed(Refusal refusal) : reason_(std::move(refusal.reason)) {}

    explicit operator bool() const { return ok_; }
    const std::string& Reason() const { return reason_; }

    T& Value() & { return value_; }
    const T& Value() const& { return value_; }
    T&& Value() && { return std::move(value_); }
    T* operator->() { return &value_; }
    const T* operator->() const { return &value_; }
    T& operator*() { return value_; }
    const T& operator*() const { return value_; }

private:
    T value_{};
    std::string reason_;
    bool ok_ = false;
};

template <>
class Parsed<void> {
public:
    Parsed() = default;
    Parsed(Refusal refusal) : reason_(std::move(refusal.reason)), ok_(false) {}

    explicit operator bool() const { return ok_; }
    const std::string& Reason() const { return reason_; }

private:
    std::string reason_;
    bool ok_ = true;
};

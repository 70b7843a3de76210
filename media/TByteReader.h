#pragma once
// Little-endian reading of packed binary media (meshes, clips) with every read checked against
// the end of the data. The first read that would pass the end fails, and every read after it
// fails too, so a parser can read a whole record and test once.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "platform/Parsed.h"

class TByteReader {
public:
    explicit TByteReader(ByteSpan bytes) : data_(bytes.data()), size_(bytes.data() ? bytes.size() : 0) {}

    bool Ok() const { return ok_; }
    size_t Position() const { return position_; }
    size_t Remaining() const { return ok_ ? size_ - position_ : 0; }

    bool Bytes(void* out, size_t count)
    {
        if (!Has(count)) {
            return false;
        }
        // An empty record may come with no storage at all (an empty vector's data()).
        if (count == 0) {
            return true;
        }
        std::memcpy(out, data_ + position_, count);
        position_ += count;
        return true;
    }

    // The host is little-endian (x86-64, arm64), as the files are.
    template <class T>
    bool Get(T& value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        return Bytes(&value, sizeof(T));
    }

    bool Skip(size_t count)
    {
        if (!Has(count)) {
            return false;
        }
        position_ += count;
        return true;
    }

    // A zero-terminated text; fails when the data ends before the terminator. At most
    // `keep` characters are kept, the rest is read past.
    bool Text(std::string& out, size_t keep = std::string::npos)
    {
        if (!ok_ || position_ == size_) {
            ok_ = false;
            return false;
        }
        const void* end = std::memchr(data_ + position_, 0, size_ - position_);
        if (!end) {
            ok_ = false;
            return false;
        }
        size_t length = size_t(static_cast<const uint8_t*>(end) - (data_ + position_));
        out.assign(reinterpret_cast<const char*>(data_ + position_), length < keep ? length : keep);
        position_ += length + 1;
        return true;
    }

    // A count that must be non-negative and whose records of at least `minRecordSize` bytes
    // each must fit in what is left. Guards the allocations a damaged count would cause.
    bool Count(int32_t& count, size_t minRecordSize)
    {
        if (!Get(count)) {
            return false;
        }
        if (count < 0 || (minRecordSize && uint64_t(count) * minRecordSize > Remaining())) {
            ok_ = false;
            return false;
        }
        return true;
    }

    bool Fail()
    {
        ok_ = false;
        return false;
    }

private:
    bool Has(size_t count)
    {
        if (!ok_ || count > size_ - position_) {
            ok_ = false;
            return false;
        }
        return true;
    }

    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
    bool ok_ = true;
};

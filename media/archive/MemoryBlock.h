#pragma once
// A block of bytes from the C run-time heap, as the archive hands out extracted entries. It is
// released with free(), so a consumer that must keep the bytes beyond its own lifetime (a sound
// stream that plays from memory) can take them with Release() and free them itself.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <utility>

class TMemoryBlock {
public:
    TMemoryBlock() = default;
    ~TMemoryBlock() { std::free(data_); }
    TMemoryBlock(TMemoryBlock&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0))
    {
    }
    TMemoryBlock& operator=(TMemoryBlock&& other) noexcept
    {
        if (this != &other) {
            std::free(data_);
            data_ = std::exchange(other.data_, nullptr);
            size_ = std::exchange(other.size_, 0);
        }
        return *this;
    }
    TMemoryBlock(const TMemoryBlock&) = delete;
    TMemoryBlock& operator=(const TMemoryBlock&) = delete;

    // Uninitialised bytes; false (and an empty block) when the heap is exhausted. A zero size
    // still gives a valid pointer, so an empty entry is told apart from a failed one.
    bool Allocate(size_t size)
    {
        Clear();
        data_ = static_cast<uint8_t*>(std::malloc(size ? size : 1));
        if (!data_) {
            return false;
        }
        size_ = size;
        return true;
    }
    void Clear()
    {
        std::free(data_);
        data_ = nullptr;
        size_ = 0;
    }
    // Hands the bytes to the caller, who frees them with free().
    uint8_t* Release()
    {
        size_ = 0;
        return std::exchange(data_, nullptr);
    }

    uint8_t* Data() { return data_; }
    const uint8_t* Data() const { return data_; }
    size_t Size() const { return size_; }
    bool Valid() const { return data_ != nullptr; }
    std::string_view View() const { return {reinterpret_cast<const char*>(data_), size_}; }

private:
    uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

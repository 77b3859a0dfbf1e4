// What the fuzz targets share: a check that stops the run with a message (libFuzzer
// keeps the input that made it fail), and a reader of the fuzzer's bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition)                                                                                \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);               \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (0)

namespace fuzz {

// Takes bytes from the front of the input; past its end it gives zeros.
class Input {
public:
    Input(const uint8_t *data, size_t size) : data_(data), size_(size) {}

    uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    uint16_t word()
    {
        uint16_t high = byte();
        return static_cast<uint16_t>((high << 8) | byte());
    }
    // The next `n` bytes (fewer at the end); returns how many.
    size_t take(uint8_t *out, size_t n)
    {
        size_t k = 0;
        for (; k < n && at_ < size_; ++k)
            out[k] = data_[at_++];
        return k;
    }
    const uint8_t *rest() const { return data_ + at_; }
    size_t left() const { return size_ - at_; }
    bool empty() const { return at_ >= size_; }

private:
    const uint8_t *data_;
    size_t size_;
    size_t at_ = 0;
};

} // namespace fuzz

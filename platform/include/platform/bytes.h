// Word-at-a-time helpers for short texts (names, values, the parts of a
// record): loads that need no alignment, compares of up to sixteen bytes as
// two words that may overlap without a call, and a test for a byte in a word.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace platform {

inline uint64_t load64(const char* p)
{
    uint64_t w;
    memcpy(&w, p, sizeof(w));
    return w;
}

inline uint32_t load32(const char* p)
{
    uint32_t w;
    memcpy(&w, p, sizeof(w));
    return w;
}

// Whether the first and the last word of n bytes are the same in a and b
// (together all of them when n is at most twice the word).
template <class Word>
inline bool sameEnds(const char* a, const char* b, size_t n)
{
    Word x[2];
    Word y[2];
    memcpy(&x[0], a, sizeof(Word));
    memcpy(&x[1], a + n - sizeof(Word), sizeof(Word));
    memcpy(&y[0], b, sizeof(Word));
    memcpy(&y[1], b + n - sizeof(Word), sizeof(Word));
    return ((x[0] ^ y[0]) | (x[1] ^ y[1])) == 0;
}

// Whether a and b hold the same n bytes.
inline bool sameBytes(const char* a, const char* b, size_t n)
{
    if (n >= 8 && n <= 16) {
        return sameEnds<uint64_t>(a, b, n);
    }
    if (n >= 4 && n < 8) {
        return sameEnds<uint32_t>(a, b, n);
    }
    if (n < 4) {
        // The first, middle and last byte are all of them.
        return n == 0 || ((a[0] == b[0]) & (a[n / 2] == b[n / 2]) & (a[n - 1] == b[n - 1]));
    }
    return memcmp(a, b, n) == 0;
}

// The bytes of the word equal to c, each as the high bit of its byte (the
// lowest such bit, on a little-endian machine, is the first such byte).
inline uint64_t bytesEqual(uint64_t w, unsigned char c)
{
    const uint64_t ones = 0x0101010101010101ull;
    const uint64_t x = w ^ (ones * c);
    return (x - ones) & ~x & (ones << 7);
}

}  // namespace platform

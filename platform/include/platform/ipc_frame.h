// Building and reading the endpoint's frames (platform/ipc.h): integers
// little-endian and fixed-width, texts as a 1-byte length and the bytes,
// byte blocks as a 4-byte length and the bytes. Shared by the phone, phonectl
// and the tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {
namespace ipc {

class FrameWriter {
public:
    explicit FrameWriter(uint8_t kind) { u8(kind); }
    FrameWriter& u8(uint8_t v)
    {
        m_body.push_back(static_cast<char>(v));
        return *this;
    }
    FrameWriter& u32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i) {
            m_body.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
        }
        return *this;
    }
    FrameWriter& i64(int64_t value)
    {
        const uint64_t v = static_cast<uint64_t>(value);
        for (int i = 0; i < 8; ++i) {
            m_body.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
        }
        return *this;
    }
    // Texts over 255 bytes are cut to 255.
    FrameWriter& text(const std::string& t)
    {
        const size_t n = t.size() < 255 ? t.size() : 255;
        u8(static_cast<uint8_t>(n));
        m_body.append(t, 0, n);
        return *this;
    }
    FrameWriter& bytes(const void* data, size_t n)
    {
        u32(static_cast<uint32_t>(n));
        m_body.append(static_cast<const char*>(data), n);
        return *this;
    }
    // The whole frame: the body's length, then the body.
    std::string frame() const
    {
        std::string out;
        const uint32_t n = static_cast<uint32_t>(m_body.size());
        for (int i = 0; i < 4; ++i) {
            out.push_back(static_cast<char>((n >> (8 * i)) & 0xff));
        }
        return out + m_body;
    }

private:
    std::string m_body;
};

// Reads a frame's body; a read past its end fails the reader (and reads 0 or
// nothing from then on).
class FrameReader {
public:
    FrameReader(const void* body, size_t n) : m_p(static_cast<const unsigned char*>(body)), m_n(n) {}
    explicit FrameReader(const std::string& body) : FrameReader(body.data(), body.size()) {}
    bool ok() const { return m_ok; }
    // Every byte read, none missing.
    bool done() const { return m_ok && m_at == m_n; }
    uint8_t u8() { return need(1) ? m_p[m_at++] : 0; }
    uint32_t u32()
    {
        uint32_t v = 0;
        if (need(4)) {
            for (int i = 0; i < 4; ++i) {
                v |= static_cast<uint32_t>(m_p[m_at++]) << (8 * i);
            }
        }
        return v;
    }
    int64_t i64()
    {
        uint64_t v = 0;
        if (need(8)) {
            for (int i = 0; i < 8; ++i) {
                v |= static_cast<uint64_t>(m_p[m_at++]) << (8 * i);
            }
        }
        return static_cast<int64_t>(v);
    }
    std::string text() { return take(u8()); }
    std::string bytes() { return take(u32()); }

private:
    bool need(size_t k)
    {
        m_ok = m_ok && m_n - m_at >= k;
        return m_ok;
    }
    std::string take(size_t k)
    {
        if (!need(k)) {
            return std::string();
        }
        std::string s(reinterpret_cast<const char*>(m_p + m_at), k);
        m_at += k;
        return s;
    }
    const unsigned char* m_p;
    size_t m_n;
    size_t m_at = 0;
    bool m_ok = true;
};

// Length of the frame at the start of a buffer when its 4-byte length field
// is there (else 0).
inline uint32_t frameLength(const std::string& buffer)
{
    if (buffer.size() < 4) {
        return 0;
    }
    const auto* b = reinterpret_cast<const unsigned char*>(buffer.data());
    return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
           (static_cast<uint32_t>(b[3]) << 24);
}

}  // namespace ipc
}  // namespace platform

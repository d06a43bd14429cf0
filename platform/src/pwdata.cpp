// Password forms of the configuration store: a marked base64 encoding (see
// the header: no protection).
#include "config/pw_data.h"

#include <cstring>
#include <string>

namespace {

// The mark leads each encoded text and tells the two forms apart: pw_data_encrypt refuses input
// that starts with it, and pw_data_decrypt refuses input that does not. "Ab" is stored as
// "{pw64}QWI=", and an empty text as the bare mark.
const char kMark[] = "{pw64}";
// The array's closing NUL is left out, so the length is 6.
const size_t kMarkLength = sizeof(kMark) - 1;
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int value(char c)
{
    // strchr also finds the terminator of kAlphabet, so a NUL would come back as index 64 without
    // this test.
    const char* at = c != '\0' ? strchr(kAlphabet, c) : nullptr;
    return at != nullptr ? static_cast<int>(at - kAlphabet) : -1;
}

int finish(const std::string& text, char* output)
{
    // Only the fixed buffer size is checked, so output must have room for PW_DATA_BUFFER_SIZE
    // bytes. With 160 bytes and the 6-character mark, 114 plain bytes still encode (6 + 152 =
    // 158), while 115 need 162 and are too long.
    if (text.size() > PW_DATA_BUFFER_SIZE - 1) {
        return PW_DATA_TOO_LONG;
    }
    memcpy(output, text.data(), text.size());
    output[text.size()] = '\0';
    return PW_DATA_OK;
}

// The length of a text in a buffer of 160 bytes; more than 159 when it is longer.
size_t boundedLength(const char* text)
{
    const void* end = memchr(text, '\0', PW_DATA_BUFFER_SIZE);
    return end != nullptr ? static_cast<size_t>(static_cast<const char*>(end) - text)
                          : static_cast<size_t>(PW_DATA_BUFFER_SIZE);
}

}  // namespace

int pw_data_encrypt(const char* input, char* output)
{
    if (input == nullptr || output == nullptr) {
        return PW_DATA_BAD_ARGUMENT;
    }
    // The output is cleared before the input is read, so the two must be separate buffers; after a
    // later error the caller finds an empty string.
    output[0] = '\0';
    const size_t n = boundedLength(input);
    if (n > PW_DATA_BUFFER_SIZE - 1) {
        return PW_DATA_TOO_LONG;
    }
    // Keeps an already encoded text from being encoded twice.
    if (strncmp(input, kMark, kMarkLength) == 0) {
        return PW_DATA_WRONG_FORM;
    }
    std::string text = kMark;
    const unsigned char* in = reinterpret_cast<const unsigned char*>(input);
    for (size_t i = 0; i < n; i += 3) {
        const unsigned int b0 = in[i];
        // Bytes past the end count as zero bits in the group, and '=' below records how many were
        // absent.
        const unsigned int b1 = i + 1 < n ? in[i + 1] : 0;
        const unsigned int b2 = i + 2 < n ? in[i + 2] : 0;
        const unsigned int group = (b0 << 16) | (b1 << 8) | b2;
        text += kAlphabet[(group >> 18) & 63];
        text += kAlphabet[(group >> 12) & 63];
        text += i + 1 < n ? kAlphabet[(group >> 6) & 63] : '=';
        text += i + 2 < n ? kAlphabet[group & 63] : '=';
    }
    return finish(text, output);
}

int pw_data_decrypt(const char* input, char* output)
{
    if (input == nullptr || output == nullptr) {
        return PW_DATA_BAD_ARGUMENT;
    }
    output[0] = '\0';
    const size_t n = boundedLength(input);
    if (n > PW_DATA_BUFFER_SIZE - 1) {
        return PW_DATA_TOO_LONG;
    }
    if (strncmp(input, kMark, kMarkLength) != 0) {
        return PW_DATA_WRONG_FORM;
    }
    const std::string coded(input + kMarkLength, n - kMarkLength);
    if (coded.size() % 4 != 0) {
        return PW_DATA_DAMAGED;
    }
    std::string text;
    for (size_t i = 0; i < coded.size(); i += 4) {
        const bool last = i + 4 == coded.size();
        const int v0 = value(coded[i]);
        const int v1 = value(coded[i + 1]);
        // Padding is accepted in the last group only. Elsewhere '=' goes through value(), gives -1
        // and makes the text damaged. "QQ==" sets pad2 and yields the single byte 'A'.
        const bool pad2 = last && coded[i + 2] == '=' && coded[i + 3] == '=';
        const bool pad3 = last && !pad2 && coded[i + 3] == '=';
        const int v2 = pad2 ? 0 : value(coded[i + 2]);
        const int v3 = pad2 || pad3 ? 0 : value(coded[i + 3]);
        if (v0 < 0 || v1 < 0 || v2 < 0 || v3 < 0) {
            return PW_DATA_DAMAGED;
        }
        const unsigned int group = (static_cast<unsigned int>(v0) << 18) | (static_cast<unsigned int>(v1) << 12) |
                                   (static_cast<unsigned int>(v2) << 6) | static_cast<unsigned int>(v3);
        text += static_cast<char>((group >> 16) & 0xff);
        if (!pad2) {
            text += static_cast<char>((group >> 8) & 0xff);
        }
        if (!pad2 && !pad3) {
            text += static_cast<char>(group & 0xff);
        }
    }
    // A stored value holds no NUL or line break.
    if (text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) {
        return PW_DATA_DAMAGED;
    }
    return finish(text, output);
}

// Text support behind the string templates: empty text, block allocator,
// formatter, code page and 16-bit primitives.
#include "qel/strhelper.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#if defined(__GLIBC__) || defined(__UCLIBC__)
#include <malloc.h>
#endif

namespace QEL_StringHelper {

alignas(8) const unsigned short szNULL[4] = {0, 0, 0, 0};

namespace {

// Blocks handed out by malloc and not yet freed. Growing a block leaves the count as it is, even
// when the block moves.
std::atomic<long> g_liveBlocks{0};
// Requests that still succeed before one is made to fail; -1 means no failure is planned. After
// failAllocationAfter(2) two requests pass, the third returns null, and the countdown is back at
// -1.
std::atomic<int> g_failCountdown{-1};
thread_local size_t t_lastRequest = 0;

// Bytes a block from malloc really holds (at least what was asked for).
size_t usableSize(void* block)
{
#if defined(__GLIBC__) || defined(__UCLIBC__)
    return malloc_usable_size(block);
#else
    (void)block;
    return 0;  // unknown: every growth goes to realloc
#endif
}

}  // namespace

// Allocates when block is null, otherwise grows it. On a null result the old block is untouched
// and still belongs to the caller, also when the failure was planned, because that test comes
// before the block is used.
void* dynamicAlloc::realloc(void* block, size_t bytes)
{
    t_lastRequest = bytes;
    int countdown = g_failCountdown.load();
    while (countdown >= 0) {
        // A failed exchange reloads countdown, so threads that race here each take one step, and
        // the loop ends if another thread has already used up the planned failure.
        if (g_failCountdown.compare_exchange_weak(countdown, countdown - 1)) {
            if (countdown == 0) {
                return nullptr;
            }
            break;
        }
    }
    if (block != nullptr) {
        // A growing text asks for 16 characters more at a time. The block
        // the C library handed out may hold that already; if not, it is
        // grown with room to spare, so a text built piece by piece moves
        // only now and then. The capacity the string records is unchanged.
        const size_t usable = usableSize(block);
        if (bytes <= usable) {
            return block;
        }
        // With 24 usable bytes a request for 40 asks for 48. An unknown size counts as 0, which
        // makes roomy equal to bytes and leads straight to the exact request.
        const size_t roomy = usable * 2 > bytes ? usable * 2 : bytes;
        if (roomy > bytes) {
            // If the doubled size is refused the block is still valid, so the exact size gets a
            // second try below.
            if (void* result = ::realloc(block, roomy)) {
                return result;
            }
        }
        return ::realloc(block, bytes);
    }
    // malloc(0) may return null, which callers could not tell from a failure, so at least one byte
    // is requested.
    void* result = ::malloc(bytes == 0 ? 1 : bytes);
    if (result != nullptr) {
        ++g_liveBlocks;
    }
    return result;
}

void dynamicAlloc::free(void* block)
{
    if (block != nullptr) {
        --g_liveBlocks;
        ::free(block);
    }
}

long dynamicAlloc::liveBlocks()
{
    return g_liveBlocks.load();
}

size_t dynamicAlloc::lastRequestBytes()
{
    return t_lastRequest;
}

void dynamicAlloc::failAllocationAfter(int skip)
{
    g_failCountdown.store(skip < 0 ? -1 : skip);
}

// ---------------------------------------------------------------------------
// Code page

bool chIsLeadbyte(const char* p)
{
    if (p == nullptr) {
        return false;
    }
    unsigned char first = static_cast<unsigned char>(p[0]);
    // Only two-byte UTF-8 sequences count as a pair here: C3 followed by A9 does, while E2, which
    // starts a three-byte sequence, does not. A terminating 0 fails this test, so the byte after
    // it is never read.
    if (first < 0xC2 || first > 0xDF) {
        return false;
    }
    unsigned char second = static_cast<unsigned char>(p[1]);
    return second >= 0x80 && second <= 0xBF;
}

bool chIsTrailbyte(const char* head, const char* p)
{
    if (head == nullptr || p == nullptr || p <= head) {
        return false;
    }
    // A trail byte cannot be recognised on its own, so the text is walked from head in whole
    // characters. In 61 C3 A9 the byte at head + 2 is a trail byte and the one at head + 1 is not.
    // The cost grows with the distance from head.
    const char* q = head;
    while (q < p && *q != '\0') {
        if (chIsLeadbyte(q)) {
            if (q + 1 == p) {
                return true;
            }
            q += 2;
        } else {
            ++q;
        }
    }
    return false;
}

char chLower(char c)
{
    // Only ASCII letters change, whatever the locale, so the bytes of UTF-8 sequences pass through
    // intact.
    if (c >= 'A' && c <= 'Z') {
        return static_cast<char>(c - 'A' + 'a');
    }
    return c;
}

// Returns the next code point and moves p behind it. At the end of the text it returns 0 and
// leaves p in place. A malformed sequence yields its first byte as the value and moves p by one,
// so a loop until 0 makes progress on any terminated text.
unsigned int chUTF8Word(const char*& p)
{
    if (p == nullptr) {
        return 0;
    }
    const unsigned char* s = reinterpret_cast<const unsigned char*>(p);
    unsigned int c = s[0];
    if (c == 0) {
        return 0;
    }
    int extra = 0;
    unsigned int code = 0;
    unsigned int minimum = 0;
    if (c >= 0xC2 && c <= 0xDF) {
        extra = 1;
        code = c & 0x1F;
        minimum = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        // E2 82 AC starts with code 2, becomes 0x82 after the second byte and 0x20AC after the
        // third, and p moves by three.
        extra = 2;
        code = c & 0x0F;
        minimum = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        extra = 3;
        code = c & 0x07;
        minimum = 0x10000;
    }
    for (int i = 1; i <= extra; ++i) {
        // A terminating 0 is not a continuation byte either, so a sequence cut off by the end of
        // the text is never read past it.
        if ((s[i] & 0xC0) != 0x80) {
            extra = 0;  // broken sequence: the lead byte stands alone
            break;
        }
        code = (code << 6) | (s[i] & 0x3F);
    }
    // The minimum refuses overlong forms: E0 80 AF decodes to 0x2F, below 0x800, so E0 is returned
    // alone. Surrogates and values beyond Unicode are refused the same way. Plain ASCII also
    // leaves here, with extra still 0.
    if (extra == 0 || code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        p += 1;
        return c;
    }
    p += extra + 1;
    return code;
}

// ---------------------------------------------------------------------------
// Formatter

namespace {

// Output that keeps counting after the buffer is full.
struct Output {
    char* buffer;
    // Size of the buffer including the final 0 byte; with 0 nothing is stored and the output is
    // only measured.
    int max;
    // Bytes the whole text needs, which may pass max. It is wider than int so that the count does
    // not overflow before chVsprintf caps it.
    long long length;

    void put(char c)
    {
        // The last byte stays free for the terminator: with max 4, characters are stored at 0, 1
        // and 2, and later ones are only counted.
        if (length + 1 < max) {
            buffer[length] = c;
        }
        ++length;
    }
    void put(const char* text, size_t n)
    {
        if (length + 1 < max) {
            const size_t room = static_cast<size_t>(max - 1 - length);
            memcpy(buffer + length, text, n < room ? n : room);
        }
        length += static_cast<long long>(n);
    }
    // tail and room belong together: once the buffer is full they give null and 0, the pair with
    // which snprintf stores nothing but still returns the length. Otherwise room includes the byte
    // for snprintf's own 0, which the next piece overwrites.
    char* tail() { return length + 1 < max ? buffer + length : nullptr; }
    int room() const { return length + 1 < max ? static_cast<int>(max - length) : 0; }
};

// A conversion's own format ("%-08.3lld"), built on the stack: flags are kept
// once each (repeating one changes nothing), width and precision are at most
// the field limit, so it always fits.
class SmallText {
public:
    SmallText() { m_text[0] = '\0'; }
    SmallText& operator+=(char c)
    {
        // A character that no longer fits is dropped and the text stays terminated.
        if (m_n + 1 < sizeof(m_text)) {
            m_text[m_n++] = c;
            m_text[m_n] = '\0';
        }
        return *this;
    }
    SmallText& operator+=(const char* p)
    {
        while (*p != '\0') {
            *this += *p++;
        }
        return *this;
    }
    void addFlag(char c)
    {
        if (strchr(m_text, c) == nullptr) {
            *this += c;
        }
    }
    bool empty() const { return m_n == 0; }
    const char* c_str() const { return m_text; }
    const char* begin() const { return m_text; }
    const char* end() const { return m_text + m_n; }

private:
    char m_text[48];
    size_t m_n = 0;
};

SmallText operator+(SmallText a, const char* p)
{
    a += p;
    return a;
}

SmallText operator+(SmallText a, char c)
{
    a += c;
    return a;
}

// snprintf of one conversion straight into the output.
template <class V>
void putFormatted(Output& out, const SmallText& spec, V value)
{
    // With max 10 and length 4, room is 6: five characters and a 0 byte fit. A longer result is
    // cut, yet n is its full length.
    int room = out.room();
    int n = snprintf(out.tail(), static_cast<size_t>(room), spec.c_str(), value);
    if (n > 0) {
        out.length += n;  // what did not fit is still counted
    }
}

// Writes one to four bytes depending on the size of cp: 0x20AC becomes E2 82 AC. The value is not
// checked, so callers deal with surrogates themselves.
void appendUtf8(std::string& s, unsigned int cp)
{
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (cp >> 18));
        s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// UTF-16 to UTF-8, at most maxUnits 16-bit characters (-1: all). Unpaired
// surrogates become U+FFFD.
std::string utf16ToUtf8(const unsigned short* text, int maxUnits)
{
    std::string s;
    for (int i = 0; text[i] != 0 && (maxUnits < 0 || i < maxUnits); ++i) {
        unsigned int u = text[i];
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A pair that the limit would
        // split does not count as one, and its first half becomes U+FFFD.
        if (u >= 0xD800 && u <= 0xDBFF && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF &&
            (maxUnits < 0 || i + 1 < maxUnits)) {
            unsigned int low = text[i + 1];
            appendUtf8(s, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            appendUtf8(s, 0xFFFD);
        } else {
            appendUtf8(s, u);
        }
    }
    return s;
}

const long kMaxField = chFormatFieldLimit;

// Width or precision digits, read like strtol does (the estimate of the
// string template reads them the same way, so both walk the same arguments).
const char* readNumber(const char* p, int* value)
{
    char* end = nullptr;
    errno = 0;
    long v = strtol(p, &end, 10);
    // No digits means 0 with p unmoved, which gives "%.f" a precision of 0.
    if (end == p) {
        *value = 0;
        return p;
    }
    // strtol returns the largest long for a number that is too big, so the clamp covers overflow
    // too.
    if (v > kMaxField) {
        v = kMaxField;
    } else if (v < -kMaxField) {
        v = -kMaxField;
    }
    *value = static_cast<int>(v);
    return end;
}

enum SizePrefix { SIZE_NONE, SIZE_HH, SIZE_H, SIZE_L, SIZE_LL, SIZE_I64, SIZE_LONGDOUBLE, SIZE_Z, SIZE_J, SIZE_T };

// Drops the flags a conversion does not list, since the C library leaves some combinations
// undefined, such as '0' with %s.
SmallText keepFlags(const SmallText& flags, const char* allowed)
{
    SmallText out;
    for (char c : flags) {
        if (strchr(allowed, c) != nullptr) {
            out += c;
        }
    }
    return out;
}

// Decimal digits of v, written backwards from end; returns the first.
char* decimal(unsigned long long v, char* end)
{
    char* p = end;
    // The loop runs at least once, so 0 yields "0". No terminator is written; the caller places it
    // at end if it needs one.
    do {
        *--p = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    return p;
}

// Builds the start of a conversion, to which the caller adds the size and letter: flag '-', width
// 8 and precision 3 give "%-8.3". Width 0 and a negative precision are left out, while precision 0
// is written because it has a meaning of its own.
SmallText fieldSpec(const SmallText& flags, int width, int precision)
{
    SmallText spec;
    spec += '%';
    spec += flags.c_str();
    char digits[24];
    char* end = digits + sizeof(digits) - 1;
    *end = '\0';
    if (width > 0) {
        spec += decimal(static_cast<unsigned long long>(width), end);
    }
    if (precision >= 0) {
        spec += '.';
        spec += decimal(static_cast<unsigned long long>(precision), end);
    }
    return spec;
}

}  // namespace

int chVsprintf(char* buffer, int maxChars, const char* format, va_list args)
{
    // A null buffer sets the size to 0, which turns the call into a measurement whatever maxChars
    // says.
    Output out{buffer, buffer != nullptr ? maxChars : 0, 0};
    if (format == nullptr) {
        format = "";
    }
    va_list ap;
    // Arguments are read from a copy, so the caller's list is not moved and can serve another
    // pass.
    va_copy(ap, args);
    const char* p = format;
    while (*p != '\0') {
        if (*p != '%') {
            out.put(*p++);
            continue;
        }
        if (p[1] == '%') {
            out.put('%');
            p += 2;
            continue;
        }
        // Remembered so that an unknown conversion can be written out whole, flags and width
        // included.
        const char* start = p;
        ++p;
        SmallText flags;
        int width = 0;
        for (;;) {
            char c = *p;
            if (c == '#' || c == '-' || c == '+' || c == '0' || c == ' ') {
                flags.addFlag(c);
                ++p;
            } else if (c == '*') {
                // A width from the arguments may be negative, which means left aligned: -8 acts
                // like flag '-' with width 8. The limit is tested before the sign is turned,
                // because negating INT_MIN would overflow.
                int w = va_arg(ap, int);
                if (w < 0) {
                    flags.addFlag('-');
                    w = w < -kMaxField ? static_cast<int>(kMaxField) : -w;
                }
                width = w > kMaxField ? static_cast<int>(kMaxField) : w;
                ++p;
            } else {
                break;
            }
        }
        if (*p >= '0' && *p <= '9') {
            p = readNumber(p, &width);
        }
        int precision = -1;
        if (*p == '.') {
            ++p;
            if (*p == '*') {
                int pr = va_arg(ap, int);
                // A negative precision argument counts as none given, unlike 0.
                precision = pr < 0 ? -1 : (pr > kMaxField ? static_cast<int>(kMaxField) : pr);
                ++p;
            } else {
                p = readNumber(p, &precision);
                if (precision < 0) {
                    precision = -1;
                }
            }
        }
        if (width < 0) {
            width = 0;
        }
        SizePrefix size = SIZE_NONE;
        if (p[0] == 'I' && p[1] == '6' && p[2] == '4') {
            size = SIZE_I64;
            p += 3;
        } else if (*p == 'h') {
            ++p;
            size = SIZE_H;
            if (*p == 'h') {
                size = SIZE_HH;
                ++p;
            }
        } else if (*p == 'l') {
            ++p;
            size = SIZE_L;
            if (*p == 'l') {
                size = SIZE_LL;
                ++p;
            }
        } else if (*p == 'L') {
            size = SIZE_LONGDOUBLE;
            ++p;
        } else if (*p == 'F' || *p == 'N') {
            ++p;
        } else if (*p == 'z') {
            size = SIZE_Z;
            ++p;
        } else if (*p == 'j') {
            size = SIZE_J;
            ++p;
        } else if (*p == 't') {
            size = SIZE_T;
            ++p;
        }
        char conv = *p;
        if (conv == '\0') {
            break;  // the format ends inside a conversion
        }
        ++p;
        switch (conv) {
        case 'd':
        case 'i': {
            // Each size is fetched with its own type, since a wrong type in va_arg is undefined
            // and would upset the arguments after it. Everything is then widened, so one "lld"
            // format serves all sizes.
            long long v;
            switch (size) {
            case SIZE_L: v = va_arg(ap, long); break;
            case SIZE_LL:
            case SIZE_J: v = va_arg(ap, long long); break;
            case SIZE_I64: v = va_arg(ap, int64_t); break;
            case SIZE_Z: v = static_cast<long long>(va_arg(ap, size_t)); break;
            case SIZE_T: v = va_arg(ap, ptrdiff_t); break;
            // short and char arrive promoted to int and are cut back here: %hd prints 65537 as 1.
            case SIZE_H: v = static_cast<short>(va_arg(ap, int)); break;
            case SIZE_HH: v = static_cast<signed char>(va_arg(ap, int)); break;
            default: v = va_arg(ap, int); break;
            }
            if (flags.empty() && width == 0 && precision < 0) {
                // The plain %d: its digits straight into the output.
                char digits[24];
                char* end = digits + sizeof(digits);
                // The magnitude is formed in unsigned arithmetic, because negating the smallest
                // long long would overflow. 24 bytes hold its 19 digits and the sign.
                char* first = decimal(v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v), end);
                if (v < 0) {
                    *--first = '-';
                }
                out.put(first, static_cast<size_t>(end - first));
                break;
            }
            putFormatted(out, fieldSpec(keepFlags(flags, "-+ 0"), width, precision) + "lld", v);
            break;
        }
        case 'o':
        case 'u':
        case 'x':
        case 'X': {
            unsigned long long v;
            switch (size) {
            case SIZE_L: v = va_arg(ap, unsigned long); break;
            case SIZE_LL:
            case SIZE_J: v = va_arg(ap, unsigned long long); break;
            case SIZE_I64: v = va_arg(ap, uint64_t); break;
            case SIZE_Z: v = va_arg(ap, size_t); break;
            case SIZE_T: v = static_cast<unsigned long long>(va_arg(ap, ptrdiff_t)); break;
            case SIZE_H: v = static_cast<unsigned short>(va_arg(ap, unsigned int)); break;
            // The cut to the stated size keeps sign bits out: -1 with %hhx prints ff.
            case SIZE_HH: v = static_cast<unsigned char>(va_arg(ap, unsigned int)); break;
            default: v = va_arg(ap, unsigned int); break;
            }
            putFormatted(out, fieldSpec(keepFlags(flags, "-+ 0#"), width, precision) + "ll" + conv, v);
            break;
        }
        case 'e':
        case 'E':
        case 'f':
        case 'g':
        case 'G':
        case 'a':
        case 'A': {
            SmallText spec = fieldSpec(keepFlags(flags, "-+ 0#"), width, precision);
            if (size == SIZE_LONGDOUBLE) {
                putFormatted(out, spec + "L" + conv, va_arg(ap, long double));
            } else {
                putFormatted(out, spec + conv, va_arg(ap, double));
            }
            break;
        }
        case 'c':
        case 'C': {
            int v = va_arg(ap, int);
            // %C means a 16-bit character unless h precedes it, and %c means one only with l. It
            // is written as UTF-8, and the width then counts bytes, so a two-byte character in
            // width 4 gets two blanks.
            bool wide = (conv == 'C' && size != SIZE_H && size != SIZE_HH) || size == SIZE_L;
            std::string text;
            if (wide) {
                appendUtf8(text, static_cast<unsigned short>(v));
            } else {
                text.assign(1, static_cast<char>(v));
            }
            // A 0 character is written like the C library does: one 0 byte.
            SmallText spec = fieldSpec(keepFlags(flags, "-"), width, -1);
            // Through %s a 0 would end the text and no byte would come out, so it goes through %c.
            if (text.size() == 1 && text[0] == '\0') {
                putFormatted(out, spec + "c", 0);
            } else {
                putFormatted(out, spec + "s", text.c_str());
            }
            break;
        }
        case 's':
        case 'S': {
            bool wide = (conv == 'S' && size != SIZE_H && size != SIZE_HH) || size == SIZE_L;
            SmallText spec = keepFlags(flags, "-");
            if (wide) {
                const unsigned short* w = va_arg(ap, const unsigned short*);
                // For 16-bit text the precision counts source characters and is used up in the
                // conversion. Passing it on would count UTF-8 bytes and could cut a character in
                // half; only the "(null)" text still needs it.
                std::string text = w != nullptr ? utf16ToUtf8(w, precision) : std::string("(null)");
                putFormatted(out, fieldSpec(spec, width, w != nullptr ? -1 : precision) + "s", text.c_str());
            } else {
                const char* s = va_arg(ap, const char*);
                if (spec.empty() && width == 0 && precision < 0) {
                    // The plain %s: the text straight into the output.
                    const char* text = s != nullptr ? s : "(null)";
                    out.put(text, strlen(text));
                    break;
                }
                // Here the precision counts bytes, and with one given the text need not be
                // terminated within that length.
                putFormatted(out, fieldSpec(spec, width, precision) + "s", s != nullptr ? s : "(null)");
            }
            break;
        }
        case 'p':
            putFormatted(out, fieldSpec(keepFlags(flags, "-"), width, -1) + "p", va_arg(ap, void*));
            break;
        // The pointer is still taken from the list so that later conversions get their own
        // arguments.
        case 'n':
            (void)va_arg(ap, void*);  // nothing is stored through a format
            break;
        default:
            // Not a conversion: written as it stands, no argument taken.
            out.put(start, static_cast<size_t>(p - start));
            break;
        }
    }
    va_end(ap);
    if (out.max > 0) {
        // The terminator goes behind the text or into the last byte: with size 5 and length 9 it
        // lands at index 4.
        long long end = out.length < out.max - 1 ? out.length : out.max - 1;
        out.buffer[end] = '\0';
    }
    // The result is the full length without the terminator, as with vsnprintf, so a value of
    // maxChars or more tells the caller that the text was cut.
    return out.length > INT_MAX ? INT_MAX : static_cast<int>(out.length);
}

}  // namespace QEL_StringHelper

size_t wcslen(const unsigned short* text)
{
    if (text == nullptr) {
        return 0;
    }
    size_t n = 0;
    while (text[n] != 0) {
        ++n;
    }
    return n;
}

// Works like strncpy on 16-bit characters: a short text is filled up with zeros to n, while one of
// n or more characters leaves dest without a terminator.
unsigned short* wcsncpy(unsigned short* dest, const unsigned short* src, int n)
{
    if (dest == nullptr || src == nullptr) {
        return dest;
    }
    int i = 0;
    for (; i < n && src[i] != 0; ++i) {
        dest[i] = src[i];
    }
    for (; i < n; ++i) {
        dest[i] = 0;
    }
    return dest;
}

// Character and text functions and the reference-counted string.
//
// QEL_StringHelper::chReferenceStringT<T> is the text type of the phone: a
// copy-on-write string whose text lives in one reference-counted heap block
// (T = char for 8-bit text, T = unsigned short for 16-bit text). Copies and
// assignments share the block and only bump its count; any write first gives
// the writing string a block of its own.
//
// THREADS: the reference count is a plain integer, changed without locks or
// atomic operations, and even GetLength() may store into a shared block.
// Strings that share a block must never be used on two threads at the same
// time. A string handed to another thread (message extra data, a job, a
// proxy message, a queue shared with a worker) is copied at the boundary as
// plain text (for example into a std::string or a fresh
// chReferenceStringT built from its characters), never passed as a shared
// copy.
//
// Broken preconditions are reported through QEL_TraceHelper::qelErrorMessage
// (not fatal) and the operation goes on with what is sound.
#pragma once

#include <strings.h>

#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <type_traits>

#include "_chAlloc.h"
#include "qel/strhelper.h"
#include "qel/trace.h"

#define QEL_STRING_CHECK(cond, text) \
    ::QEL_TraceHelper::qelErrorMessage((cond) ? 1 : 0, "lib/QELLib/_chString", __LINE__, text)

namespace QEL_StringHelper {

template <class T>
inline bool textEMPTY(const T* p)
{
    return p == nullptr || *p == 0;
}

// ---------------------------------------------------------------------------
// Character and text functions

// Number of characters before the terminator (0 for null).
template <class T>
int chStrlen(const T* lpszText);

template <>
inline int chStrlen<char>(const char* lpszText)
{
    QEL_STRING_CHECK(lpszText != nullptr, "lpszText != NULL");
    return lpszText != nullptr ? static_cast<int>(strlen(lpszText)) : 0;
}

template <>
inline int chStrlen<unsigned short>(const unsigned short* lpszText)
{
    QEL_STRING_CHECK(lpszText != nullptr, "lpszText != NULL");
    return lpszText != nullptr ? static_cast<int>(wcslen(lpszText)) : 0;
}

// Copies at most nCount characters, stopping at the source's terminator and
// filling the rest of the nCount characters with 0, then writes a 0 at
// lpszDes[nCount]. Nothing happens when both are the same pointer or nCount
// is below 1.
template <class T>
T* chStrncpy(T* lpszDes, const T* lpszSrc, int nCount);

template <>
inline char* chStrncpy<char>(char* lpszDes, const char* lpszSrc, int nCount)
{
    QEL_STRING_CHECK(lpszSrc != nullptr && lpszDes != nullptr && nCount >= 0,
                     "lpszSrc != NULL && lpszDes != NULL && nCount >= 0");
    if (lpszSrc == nullptr || lpszDes == nullptr || lpszDes == lpszSrc || nCount < 1) {
        return lpszDes;
    }
    size_t n = static_cast<size_t>(nCount);
    size_t k = strnlen(lpszSrc, n);
    memmove(lpszDes, lpszSrc, k);
    memset(lpszDes + k, 0, n - k + 1);
    return lpszDes;
}

template <>
inline unsigned short* chStrncpy<unsigned short>(unsigned short* lpszDes, const unsigned short* lpszSrc, int nCount)
{
    QEL_STRING_CHECK(lpszSrc != nullptr && lpszDes != nullptr && nCount >= 0,
                     "lpszSrc != NULL && lpszDes != NULL && nCount >= 0");
    if (lpszSrc == nullptr || lpszDes == nullptr || lpszDes == lpszSrc || nCount < 1) {
        return lpszDes;
    }
    wcsncpy(lpszDes, lpszSrc, nCount);
    lpszDes[nCount] = 0;
    return lpszDes;
}

// The next character: p itself on the terminator, two bytes on a lead byte.
template <class T>
const T* chStrinc(const T* szThis);

template <>
inline const char* chStrinc<char>(const char* szThis)
{
    QEL_STRING_CHECK(szThis != nullptr, "szThis != NULL");
    if (szThis == nullptr || *szThis == '\0') {
        return szThis;
    }
    if (chIsLeadbyte(szThis) && szThis[1] != '\0') {
        return szThis + 2;
    }
    return szThis + 1;
}

// The character before szThis, never before szHead; null when szThis is at or
// before szHead.
template <class T>
const T* chStrdec(const T* szHead, const T* szThis);

template <>
inline const char* chStrdec<char>(const char* szHead, const char* szThis)
{
    std::less<const char*> before;
    QEL_STRING_CHECK(szThis != nullptr && szHead != nullptr && !before(szThis, szHead),
                     "szThis != NULL && szHead != NULL && szThis >= szHead");
    if (szThis == nullptr || szHead == nullptr || !before(szHead, szThis)) {
        return nullptr;
    }
    if (szThis - szHead >= 2 && chIsTrailbyte(szHead, szThis - 1)) {
        return szThis - 2;
    }
    return szThis - 1;
}

// The character at p as a number: a double-byte character is its first byte
// plus 256 times its second byte; any other byte its unsigned value.
template <class T>
int chWord(const T* szText);

template <>
inline int chWord<char>(const char* szText)
{
    QEL_STRING_CHECK(szText != nullptr, "szText != NULL");
    if (szText == nullptr) {
        return 0;
    }
    const unsigned char* u = reinterpret_cast<const unsigned char*>(szText);
    if (u[0] >= 0x80 && chIsLeadbyte(szText)) {  // ASCII is never a lead byte
        return u[0] | (u[1] << 8);
    }
    return u[0];
}

// Parses a number like strtol (leading blanks and a sign accepted); stores it
// in *pValue when given (0 when nothing was parsed) and returns the position
// behind the parsed characters.
template <class T>
const T* chStrtol(const T* lpszText, int* pValue, int ibase);

template <>
inline const char* chStrtol<char>(const char* lpszText, int* pValue, int ibase)
{
    QEL_STRING_CHECK(lpszText != nullptr && ibase >= 2 && ibase < 36, "lpszText != NULL && ibase >= 2 && ibase < 36");
    long value = 0;
    const char* end = lpszText;
    if (lpszText != nullptr && (ibase == 0 || (ibase >= 2 && ibase <= 36))) {
        char* stop = nullptr;
        value = strtol(lpszText, &stop, ibase);
        end = stop;
    }
    if (value > INT_MAX) {
        value = INT_MAX;
    } else if (value < INT_MIN) {
        value = INT_MIN;
    }
    if (pValue != nullptr) {
        *pValue = static_cast<int>(value);
    }
    return end;
}

// Comparison and searching; bCaseSensitive false compares letters without
// regard to case.
template <class T, bool bCaseSensitive>
class uCTextHelper;

template <bool bCaseSensitive>
class uCTextHelper<char, bCaseSensitive> {
public:
    static int chStrcmp(const char* s1, const char* s2)
    {
        QEL_STRING_CHECK(s1 != nullptr && s2 != nullptr, "s1 != NULL && s2 != NULL");
        if (s1 == s2) {
            return 0;
        }
        s1 = s1 != nullptr ? s1 : "";
        s2 = s2 != nullptr ? s2 : "";
        return bCaseSensitive ? strcmp(s1, s2) : strcasecmp(s1, s2);
    }

    static int chStrncmp(const char* s1, const char* s2, int nCount)
    {
        QEL_STRING_CHECK(s1 != nullptr && s2 != nullptr && nCount >= 0, "s1 != NULL && s2 != NULL && nCount >= 0");
        if (s1 == s2 || nCount <= 0) {
            return 0;
        }
        s1 = s1 != nullptr ? s1 : "";
        s2 = s2 != nullptr ? s2 : "";
        size_t n = static_cast<size_t>(nCount);
        return bCaseSensitive ? strncmp(s1, s2, n) : strncasecmp(s1, s2, n);
    }

    // First position of lpszSubText in lpszText; null when none.
    static const char* chFind(const char* lpszText, const char* lpszSubText)
    {
        QEL_STRING_CHECK(lpszText != nullptr && !textEMPTY(lpszSubText), "lpszText != NULL && !textEMPTY(lpszSubText)");
        if (lpszText == nullptr) {
            return nullptr;
        }
        if (lpszText == lpszSubText) {
            return lpszText;
        }
        if (lpszSubText == nullptr) {
            lpszSubText = "";
        }
        int nSubLen = static_cast<int>(strlen(lpszSubText));
        for (const char* p = lpszText; *p != '\0'; p = chStrinc(p)) {
            if (chStrncmp(p, lpszSubText, nSubLen) == 0) {
                return p;
            }
        }
        return nullptr;
    }

    // First position whose character (chWord) is ch; the terminator for ch 0.
    static const char* chFind(const char* lpszText, int ch)
    {
        QEL_STRING_CHECK(lpszText != nullptr && ch != '\0', "lpszText != NULL && ch != '\\0'");
        if (lpszText == nullptr) {
            return nullptr;
        }
        const char* p = lpszText;
        for (;;) {
            if (sameCharacter(chWord(p), ch)) {
                return p;
            }
            if (*p == '\0') {
                return nullptr;
            }
            p = chStrinc(p);
        }
    }

    // First position whose character is not in lpszSkip (the terminator when
    // every character is).
    static const char* chSkipOneOf(const char* lpszText, const char* lpszSkip)
    {
        QEL_STRING_CHECK(lpszText != nullptr && !textEMPTY(lpszSkip), "lpszText != NULL && !textEMPTY(lpszSkip)");
        if (lpszText == nullptr) {
            return nullptr;
        }
        if (lpszText == lpszSkip) {
            return lpszText + strlen(lpszText);
        }
        if (lpszSkip == nullptr) {
            return lpszText;
        }
        const char* p = lpszText;
        while (*p != '\0' && chFind(lpszSkip, chWord(p)) != nullptr) {
            p = chStrinc(p);
        }
        return p;
    }

    // Walking back from lpszEnding, the position just behind the last
    // character that is not in lpszSkip (lpszBegin when all are).
    static const char* chResverSkipOneOf(const char* lpszBegin, const char* lpszEnding, const char* lpszSkip)
    {
        std::less<const char*> before;
        QEL_STRING_CHECK(lpszBegin != nullptr && !before(lpszEnding, lpszBegin) && !textEMPTY(lpszSkip) &&
                             lpszBegin != lpszSkip,
                         "lpszBegin != NULL && lpszEnding >= lpszBegin && !textEMPTY(lpszSkip) && lpszBegin != lpszSkip");
        if (lpszBegin == nullptr || lpszEnding == nullptr || before(lpszEnding, lpszBegin)) {
            return lpszBegin;
        }
        if (lpszBegin == lpszSkip) {
            return lpszBegin;
        }
        if (lpszSkip == nullptr) {
            return lpszEnding;
        }
        for (;;) {
            const char* prev = chStrdec(lpszBegin, lpszEnding);
            if (prev == nullptr) {
                return lpszBegin;
            }
            if (chFind(lpszSkip, chWord(prev)) == nullptr) {
                return lpszEnding;
            }
            lpszEnding = prev;
        }
    }

private:
    static bool sameCharacter(int a, int b)
    {
        if (bCaseSensitive || a > 0xFF || b > 0xFF || a < 0 || b < 0) {
            return a == b;
        }
        return chLower(static_cast<char>(a)) == chLower(static_cast<char>(b));
    }
};

// ---------------------------------------------------------------------------
// Formatted-length estimate

namespace detail {

// Whether p lies within [lo, hi] (null range: never).
inline bool pointsInto(const void* p, const void* lo, const void* hi)
{
    std::less<const void*> before;
    return p != nullptr && lo != nullptr && !before(p, lo) && !before(hi, p);
}

// Whether strtol would read a number at p: a digit, or white space (which
// it steps over) or a sign in front of one.
inline bool startsNumber(const char* p)
{
    const unsigned char c = static_cast<unsigned char>(*p);
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == ' ' || (c >= '\t' && c <= '\r');
}

// The estimate of chGetFormattedLength; also tells (aliased) whether the
// format or a text argument lies within [lo, hi], the block of the string
// being formatted.
inline int formattedLength(const char* lpszFormat, va_list args, const void* lo, const void* hi, bool* aliased)
{
    QEL_STRING_CHECK(lpszFormat != nullptr, "lpszFormat != NULL");
    if (lpszFormat == nullptr) {
        return 0;
    }
    if (pointsInto(lpszFormat, lo, hi)) {
        *aliased = true;
    }
    va_list ap;
    va_copy(ap, args);
    const long long kLimit = INT_MAX / 4;
    long long total = 0;
    const char* p = lpszFormat;
    while (*p != '\0' && total < kLimit) {
        if (*p != '%') {
            if (static_cast<unsigned char>(*p) < 0x80) {
                // ASCII is never a lead byte in any code page: one step.
                ++total;
                ++p;
                continue;
            }
            total += chIsLeadbyte(p) ? 2 : 1;
            p = chStrinc(p);
            continue;
        }
        if (p[1] == '%') {
            total += 1;
            p += 2;
            continue;
        }
        ++p;
        long long item = 0;
        int width = 0;
        int precision = 0;
        for (;;) {
            if (*p == '#') {
                total += 2;
            } else if (*p == '*') {
                (void)va_arg(ap, int);
            } else if (*p != '-' && *p != '+' && *p != '0' && *p != ' ') {
                break;
            }
            ++p;
        }
        // Only digits (or blanks strtol would step over) start a number;
        // anything else reads as 0 without a call.
        if (startsNumber(p)) {
            p = chStrtol(p, &width, 10);
        }
        QEL_STRING_CHECK(width >= 0, "nWidth >= 0");
        if (*p == '.') {
            ++p;
            if (*p == '*') {
                (void)va_arg(ap, int);
                ++p;
            } else {
                if (startsNumber(p)) {
                    p = chStrtol(p, &precision, 10);
                }
                QEL_STRING_CHECK(precision >= 0, "nPrecision >= 0");
            }
        }
        // Fields beyond the formatter's limit are cut by it as well.
        width = width < 0 ? 0 : (width > chFormatFieldLimit ? chFormatFieldLimit : width);
        precision = precision < 0 ? 0 : (precision > chFormatFieldLimit ? chFormatFieldLimit : precision);

        enum { kNone, kShort, kLong, kLongLong, kInt64, kLongDouble, kSize, kPtrDiff } size = kNone;
        if (p[0] == 'I' && p[1] == '6' && p[2] == '4') {
            QEL_STRING_CHECK(false, "FALSE");
            size = kInt64;
            p += 3;
        } else if (*p == 'h') {
            size = kShort;
            ++p;
            if (*p == 'h') {
                ++p;
            }
        } else if (*p == 'l') {
            size = kLong;
            ++p;
            if (*p == 'l') {
                size = kLongLong;
                ++p;
            }
        } else if (*p == 'L') {
            size = kLongDouble;
            ++p;
        } else if (*p == 'F' || *p == 'N') {
            ++p;
        } else if (*p == 'j') {
            size = kLongLong;
            ++p;
        } else if (*p == 'z') {
            size = kSize;
            ++p;
        } else if (*p == 't') {
            size = kPtrDiff;
            ++p;
        }

        const long long widthAndPrecision = static_cast<long long>(width) + precision;
        bool textOrCharacter = false;
        switch (*p) {
        case 'c':
        case 'C':
            (void)va_arg(ap, int);
            item = 2;
            textOrCharacter = true;
            break;
        case 's':
        case 'S': {
            bool wide = (*p == 'S' && size != kShort) || size == kLong;
            if (wide) {
                const unsigned short* w = va_arg(ap, const unsigned short*);
                item = w == nullptr ? 6 : 2LL * chStrlen(w);
                if (pointsInto(w, lo, hi)) {
                    *aliased = true;
                }
            } else {
                const char* s = va_arg(ap, const char*);
                item = s == nullptr ? 6 : chStrlen(s);
                if (pointsInto(s, lo, hi)) {
                    *aliased = true;
                }
            }
            if (item < 1) {
                item = 1;
            }
            textOrCharacter = true;
            break;
        }
        case 'd':
        case 'i':
        case 'o':
        case 'u':
        case 'x':
        case 'X':
            switch (size) {
            case kLong: (void)va_arg(ap, long); break;
            case kLongLong: (void)va_arg(ap, long long); break;
            case kInt64: (void)va_arg(ap, int64_t); break;
            case kSize: (void)va_arg(ap, size_t); break;
            case kPtrDiff: (void)va_arg(ap, ptrdiff_t); break;
            default: (void)va_arg(ap, int); break;
            }
            item = widthAndPrecision > 32 ? widthAndPrecision : 32;
            break;
        case 'e':
        case 'g':
        case 'G':
        case 'f':
            if (size == kLongDouble) {
                (void)va_arg(ap, long double);
            } else {
                (void)va_arg(ap, double);
            }
            if (*p == 'f') {
                item = 312LL + precision > 128 ? 312LL + precision : 128;
            } else {
                item = widthAndPrecision > 128 ? widthAndPrecision : 128;
            }
            break;
        case 'p':
            (void)va_arg(ap, void*);
            item = widthAndPrecision > 32 ? widthAndPrecision : 32;
            break;
        case 'n':
            (void)va_arg(ap, void*);
            item = 0;
            break;
        case 'E':
        case 'a':
        case 'A':
            // Floating conversions outside the estimate: the argument is
            // still stepped over so that the conversions behind it find
            // their own.
            if (size == kLongDouble) {
                (void)va_arg(ap, long double);
            } else {
                (void)va_arg(ap, double);
            }
            QEL_STRING_CHECK(false, "FALSE");
            break;
        default:
            QEL_STRING_CHECK(false, "FALSE");
            break;
        }
        if (textOrCharacter) {
            if (precision != 0 && item > precision) {
                item = precision;
            }
            if (width > item) {
                item = width;
            }
        }
        total += item;
        p = chStrinc(p);
    }
    va_end(ap);
    return static_cast<int>(total < kLimit ? total : kLimit);
}

}  // namespace detail

// Upper bound of the number of characters (terminator not counted) that the
// format with its arguments produces. The arguments are read from a copy of
// the list, which stays untouched for the formatter.
template <class T>
int chGetFormattedLength(const T* lpszFormat, va_list args);

template <>
inline int chGetFormattedLength<char>(const char* lpszFormat, va_list args)
{
    bool aliased = false;
    return detail::formattedLength(lpszFormat, args, nullptr, nullptr, &aliased);
}

// ---------------------------------------------------------------------------
// Reference-counted string

// Header of a text block; the text follows it directly.
template <class T>
struct chStringDataT {
    int32_t m_nAllocLength;     // capacity in characters, terminator not counted
    int32_t m_nReferenceCount;  // strings pointing at the block
    int32_t m_nDataLength;      // characters before the terminator, -1: not counted yet

    T* data() { return reinterpret_cast<T*>(this + 1); }
};
static_assert(sizeof(chStringDataT<char>) == 12 && sizeof(chStringDataT<unsigned short>) == 12,
              "a text block starts with three 32-bit fields");

template <class T = char>
class chReferenceStringT {
public:
    typedef chStringDataT<T> StringData;

    chReferenceStringT() : m_lpszStringData(emptyText()) {}

    chReferenceStringT(const chReferenceStringT& other) : m_lpszStringData(emptyText())
    {
        StringData* pData = other.getStringData();
        if (pData != nullptr) {
            ++pData->m_nReferenceCount;
            m_lpszStringData = other.m_lpszStringData;
        }
    }

    chReferenceStringT(const T* lpszText) : m_lpszStringData(emptyText()) { CopyTextFrom(lpszText, -1); }

    chReferenceStringT(const T* lpszText, int nCount) : m_lpszStringData(emptyText())
    {
        CopyTextFrom(lpszText, nCount);
    }

    ~chReferenceStringT()
    {
        ReleaseStringData(getStringData());
        m_lpszStringData = emptyText();
    }

    // The text; the shared empty text for an empty string, never null.
    operator const T*() const { return m_lpszStringData; }

    bool IsEmpty() const { return m_lpszStringData[0] == 0; }

    int GetLength() const
    {
        StringData* pData = getStringData();
        if (pData == nullptr) {
            return 0;
        }
        if (pData->m_nDataLength < 0) {
            pData->m_nDataLength = chStrlen<T>(m_lpszStringData);
        }
        return pData->m_nDataLength;
    }

    // Character iIndex; 0 (reported) outside 0..length - 1.
    T operator[](int iIndex) const
    {
        int nLength = GetLength();
        bool bInside = iIndex >= 0 && iIndex < nLength;
        QEL_STRING_CHECK(bInside, "iIndex < GetLength()");
        return bInside ? m_lpszStringData[iIndex] : T(0);
    }

    chReferenceStringT& operator=(const chReferenceStringT& other) { return CopyFromObject(other); }
    chReferenceStringT& operator=(const T* lpszText) { return CopyTextFrom(lpszText, -1); }

    chReferenceStringT& CopyFromObject(const chReferenceStringT& other)
    {
        if (&other == this) {
            return *this;
        }
        StringData* pOther = other.getStringData();
        if (pOther != nullptr) {
            ++pOther->m_nReferenceCount;
        }
        ReleaseStringData(getStringData());
        m_lpszStringData = pOther != nullptr ? other.m_lpszStringData : emptyText();
        return *this;
    }

    // Copies nCount characters of the text (-1: up to its terminator); a
    // null or empty text, or nCount 0, clears the string.
    chReferenceStringT& CopyTextFrom(const T* lpszText, int nCount)
    {
        if (textEMPTY(lpszText) || nCount == 0) {
            Clear();
            return *this;
        }
        if (lpszText == m_lpszStringData) {
            return *this;
        }
        if (nCount < 0) {
            nCount = chStrlen<T>(lpszText);
        }
        if (ownsText(lpszText)) {
            // A piece of this string's own block: copy it out first.
            chReferenceStringT copy(lpszText, nCount);
            return CopyFromObject(copy);
        }
        if (PrepareTextBuffer(nCount) == nullptr) {
            return *this;
        }
        chStrncpy<T>(m_lpszStringData, lpszText, nCount);
        getStringData()->m_nDataLength = chStrlen<T>(m_lpszStringData);
        return *this;
    }

    // Appends nCount characters of the text (-1: up to its terminator).
    chReferenceStringT& AppendTextFrom(const T* lpszText, int nCount)
    {
        if (textEMPTY(lpszText)) {
            return *this;
        }
        const bool bWhole = nCount == -1;
        if (bWhole) {
            nCount = chStrlen<T>(lpszText);
        }
        if (nCount < 1) {
            return *this;
        }
        if (ownsText(lpszText)) {
            chReferenceStringT copy(lpszText, nCount);
            return AppendFromObject(copy);
        }
        // What chStrncpy would copy: up to the source's terminator. The
        // prepared block is zero behind the text already, so the copied
        // characters are the only ones to write.
        const int nCopy = bWhole ? nCount : boundedLength(lpszText, nCount);
        int nLength = GetLength();
        StringData* pData = PrepareTextBuffer(sum(nLength, nCount));
        if (pData == nullptr) {
            return *this;
        }
        memcpy(m_lpszStringData + nLength, lpszText, sizeof(T) * static_cast<size_t>(nCopy));
        pData->m_nDataLength = nLength + nCopy;
        return *this;
    }

    // Appending a string to itself, or an empty string, does nothing.
    chReferenceStringT& AppendFromObject(const chReferenceStringT& other)
    {
        if (&other == this || other.IsEmpty()) {
            return *this;
        }
        int nCount = other.GetLength();
        if (nCount < 1) {
            return *this;
        }
        int nLength = GetLength();
        if (PrepareTextBuffer(sum(nLength, nCount)) == nullptr) {
            return *this;
        }
        memcpy(m_lpszStringData + nLength, other.m_lpszStringData, sizeof(T) * static_cast<size_t>(nCount));
        getStringData()->m_nDataLength = nLength + nCount;
        return *this;
    }

    chReferenceStringT& operator+=(const T* lpszText) { return AppendTextFrom(lpszText, -1); }
    chReferenceStringT& operator<<(const T* lpszText) { return AppendTextFrom(lpszText, -1); }
    chReferenceStringT& operator+=(const chReferenceStringT& other) { return AppendFromObject(other); }

    // Appends one character; a 0 character is ignored.
    chReferenceStringT& operator+=(const T& c)
    {
        if (c == 0) {
            return *this;
        }
        int nLength = GetLength();
        if (PrepareTextBuffer(sum(nLength, 1)) == nullptr) {
            return *this;
        }
        getStringData()->m_nDataLength = nLength + 1;
        m_lpszStringData[nLength] = c;
        return *this;
    }

    // Empties the string; a sole owner keeps its block for reuse.
    void Clear()
    {
        StringData* pData = getStringData();
        if (pData == nullptr) {
            return;
        }
        if (pData->m_nReferenceCount != 1) {
            ReleaseStringData(pData);
            m_lpszStringData = emptyText();
            return;
        }
        int n = pData->m_nDataLength < 0 ? pData->m_nAllocLength : pData->m_nDataLength;
        StringRepeatFill(m_lpszStringData, T(0), n);
        pData->m_nDataLength = 0;
    }

    // Case-sensitive comparison with a text (null compares as empty).
    int Compare(const char* lpszText) const
    {
        static_assert(std::is_same<T, char>::value, "Compare is for 8-bit text");
        QEL_STRING_CHECK(lpszText != nullptr, "lpszText != NULL");
        return uCTextHelper<char, true>::chStrcmp(m_lpszStringData, lpszText != nullptr ? lpszText : "");
    }

    // printf-style formatting (see chVsprintf for the conversions), replacing
    // the text.
    chReferenceStringT& Format(const char* lpszFormat, ...)
    {
        static_assert(std::is_same<T, char>::value, "Format is for 8-bit text");
        QEL_STRING_CHECK(lpszFormat != nullptr, "lpszFormat != NULL");
        va_list args;
        va_start(args, lpszFormat);
        FormatV(lpszFormat, args);
        va_end(args);
        return *this;
    }

    // The block is sized with chGetFormattedLength. A result longer than that
    // estimate is reported and formatted again at its real size, so the text
    // is never cut; the format and the arguments may be texts of this very
    // string.
    bool FormatV(const char* lpszFormat, va_list args)
    {
        static_assert(std::is_same<T, char>::value, "Format is for 8-bit text");
        const void* lo = nullptr;
        const void* hi = nullptr;
        if (StringData* pData = getStringData()) {
            lo = m_lpszStringData;
            hi = m_lpszStringData + pData->m_nAllocLength;
        }
        bool aliased = false;
        int nMaxLen = detail::formattedLength(lpszFormat, args, lo, hi, &aliased);
        if (aliased) {
            chReferenceStringT result;
            result.formatWithEstimate(lpszFormat, args, nMaxLen);
            CopyFromObject(result);
        } else {
            formatWithEstimate(lpszFormat, args, nMaxLen);
        }
        return true;
    }

    // --- editing (8-bit) ---

    chReferenceStringT& MakeLower()
    {
        static_assert(std::is_same<T, char>::value, "MakeLower is for 8-bit text");
        if (IsEmpty() || PrepareTextBuffer(-1) == nullptr) {
            return *this;
        }
        for (char* p = m_lpszStringData; *p != '\0'; p += chStrinc<char>(p) - p) {
            *p = chLower(*p);
        }
        return *this;
    }

    // Replaces every occurrence of lpszOldText, left to right, without
    // overlaps; a null new text removes them. A null or empty old text
    // changes nothing.
    void Replace(const char* lpszOldText, const char* lpszNewText)
    {
        static_assert(std::is_same<T, char>::value, "Replace is for 8-bit text");
        QEL_STRING_CHECK(lpszOldText != nullptr && lpszNewText != nullptr, "lpszOldText != NULL && lpszNewText != NULL");
        int nOldTextLen = lpszOldText != nullptr ? static_cast<int>(strlen(lpszOldText)) : 0;
        QEL_STRING_CHECK(nOldTextLen > 0, "nOldTextLen > 0");
        if (nOldTextLen <= 0) {
            return;
        }
        chReferenceStringT result;
        const char* p = m_lpszStringData;
        for (;;) {
            const char* q = uCTextHelper<char, true>::chFind(p, lpszOldText);
            if (q == nullptr) {
                if (!result.appendRaw(p, static_cast<int>(strlen(p)))) {
                    return;  // out of memory: the text stays as it was
                }
                break;
            }
            if (!result.appendRaw(p, static_cast<int>(q - p))) {
                return;
            }
            if (lpszNewText != nullptr && !result.appendRaw(lpszNewText, static_cast<int>(strlen(lpszNewText)))) {
                return;
            }
            p = q + nOldTextLen;
        }
        CopyFromObject(result);
    }

    // Removes nCount bytes from iIndex.
    chReferenceStringT& RemoveAt(int iIndex, int nCount)
    {
        static_assert(std::is_same<T, char>::value, "RemoveAt is for 8-bit text");
        int nLength = GetLength();
        bool bIndexOk = iIndex >= 0 && iIndex <= nLength;
        QEL_STRING_CHECK(bIndexOk, "iIndex >= 0 && iIndex <= GetLength()");
        if (!bIndexOk || IsEmpty() || nCount < 1) {
            return *this;
        }
        if (PrepareTextBuffer(-1) == nullptr) {
            return *this;
        }
        const char* lpszRemoveFrom = m_lpszStringData + iIndex;
        QEL_STRING_CHECK(!chIsTrailbyte(m_lpszStringData, lpszRemoveFrom),
                         "!chIsTrailbyte(m_lpszStringData, lpszRemoveFrom)");
        int nTail = nLength - iIndex;
        if (nCount > nTail) {
            nCount = nTail;
        }
        QEL_AllocHelper::CopyObjects(m_lpszStringData + iIndex, m_lpszStringData + iIndex + nCount, nTail - nCount);
        PrepareTextBuffer(iIndex + nTail - nCount);
        return *this;
    }

    // Removes nCount characters (a double-byte character counts one) from
    // byte iIndex; nCount <= 0 removes everything from iIndex.
    chReferenceStringT& DeleteLetters(int iIndex, int nCount)
    {
        static_assert(std::is_same<T, char>::value, "DeleteLetters is for 8-bit text");
        int nLength = GetLength();
        QEL_STRING_CHECK(iIndex >= 0 && iIndex <= nLength, "iIndex >= 0 && iIndex <= GetLength()");
        if (IsEmpty() || iIndex < 0 || iIndex >= nLength) {
            return *this;
        }
        if (nCount <= 0) {
            return RemoveAt(iIndex, nLength - iIndex);
        }
        const char* lpszFrom = m_lpszStringData + iIndex;
        const char* p = lpszFrom;
        for (int i = 0; i < nCount && *p != '\0'; ++i) {
            p = chStrinc(p);
        }
        return RemoveAt(iIndex, static_cast<int>(p - lpszFrom));
    }

    // Up to nCount characters from byte iFirst.
    chReferenceStringT MidLetters(int iFirst, int nCount) const
    {
        static_assert(std::is_same<T, char>::value, "MidLetters is for 8-bit text");
        int nLength = GetLength();
        QEL_STRING_CHECK(iFirst >= 0 && nCount >= 0 && iFirst <= nLength,
                         "iFirst >= 0 && nCount >= 0 && iFirst <= GetLength()");
        chReferenceStringT result;
        if (IsEmpty() || nCount <= 0 || iFirst < 0 || iFirst > nLength) {
            return result;
        }
        const char* lpszCopyFrom = m_lpszStringData + iFirst;
        QEL_STRING_CHECK(!chIsTrailbyte(m_lpszStringData, lpszCopyFrom), "!chIsTrailbyte(m_lpszStringData, lpszCopyFrom)");
        const char* p = lpszCopyFrom;
        for (int i = 0; i < nCount && *p != '\0'; ++i) {
            p = chStrinc(p);
        }
        int nBytes = static_cast<int>(p - lpszCopyFrom);
        if (result.PrepareTextBuffer(nBytes) == nullptr) {
            return result;
        }
        memcpy(result.m_lpszStringData, lpszCopyFrom, static_cast<size_t>(nBytes));
        result.getStringData()->m_nDataLength = nBytes;
        return result;
    }

    // Remove the characters contained in lpszRemove from the start, the end
    // or both ends.
    chReferenceStringT& TrimLeft(const char* lpszRemove)
    {
        static_assert(std::is_same<T, char>::value, "TrimLeft is for 8-bit text");
        QEL_STRING_CHECK(lpszRemove != nullptr && lpszRemove != m_lpszStringData,
                         "lpszRemove != NULL && lpszRemove != m_lpszStringData");
        if (lpszRemove == nullptr || IsEmpty()) {
            return *this;
        }
        const char* p = uCTextHelper<char, true>::chSkipOneOf(m_lpszStringData, lpszRemove);
        return RemoveAt(0, static_cast<int>(p - m_lpszStringData));
    }

    chReferenceStringT& TrimRight(const char* lpszRemove)
    {
        static_assert(std::is_same<T, char>::value, "TrimRight is for 8-bit text");
        QEL_STRING_CHECK(lpszRemove != nullptr && lpszRemove != m_lpszStringData,
                         "lpszRemove != NULL && lpszRemove != m_lpszStringData");
        if (lpszRemove == nullptr || IsEmpty()) {
            return *this;
        }
        const char* lpszEnd = m_lpszStringData + GetLength();
        const char* p = uCTextHelper<char, true>::chResverSkipOneOf(m_lpszStringData, lpszEnd, lpszRemove);
        int iFrom = static_cast<int>(p - m_lpszStringData);
        return RemoveAt(iFrom, static_cast<int>(lpszEnd - p));
    }

    chReferenceStringT& TrimBoth(const char* lpszRemove)
    {
        TrimRight(lpszRemove);
        return TrimLeft(lpszRemove);
    }

    // --- low level ---

    // Makes the block private and fit for n characters and keeps at most the
    // first n characters of the text (n < 0: only un-share). Capacities are
    // multiples of 16 and only ever grow. Returns the header of the block the
    // string now owns, or null (reported, string unchanged) when no memory
    // could be had.
    StringData* PrepareTextBuffer(int n)
    {
        StringData* pOld = getStringData();
        StringData* pNewStringData = nullptr;
        if (pOld == nullptr) {
            int nCapacity = n >= 1 ? round16(n) : 16;
            pNewStringData = allocBlock(nullptr, nCapacity);
            if (pNewStringData != nullptr) {
                StringRepeatFill(pNewStringData->data(), T(0), nCapacity + 1);
                pNewStringData->m_nAllocLength = nCapacity;
                pNewStringData->m_nReferenceCount = 1;
                pNewStringData->m_nDataLength = 0;
            }
        } else if (pOld->m_nReferenceCount != 1) {
            int nOldCapacity = pOld->m_nAllocLength;
            int nOldLength = pOld->m_nDataLength;
            int nCapacity;
            if (n >= 1) {
                nCapacity = round16(n);
            } else if (n == 0) {
                nCapacity = 16;
            } else {
                nCapacity = nOldLength >= 0 ? round16(nOldLength) : nOldCapacity;
            }
            pNewStringData = allocBlock(nullptr, nCapacity);
            if (pNewStringData != nullptr) {
                T* pTo = pNewStringData->data();
                const T* pFrom = pOld->data();
                if (nOldCapacity >= nCapacity) {
                    memcpy(pTo, pFrom, sizeof(T) * static_cast<size_t>(nCapacity));
                    pTo[nCapacity] = 0;
                    pNewStringData->m_nDataLength =
                        nOldLength < 0 ? -1 : (nOldLength < nCapacity ? nOldLength : nCapacity);
                } else {
                    memcpy(pTo, pFrom, sizeof(T) * static_cast<size_t>(nOldCapacity));
                    StringRepeatFill(pTo + nOldCapacity, T(0), nCapacity - nOldCapacity + 1);
                    pNewStringData->m_nDataLength = nOldLength;
                }
                pNewStringData->m_nAllocLength = nCapacity;
                pNewStringData->m_nReferenceCount = 1;
                ReleaseStringData(pOld);
                if (n >= 0) {
                    // The new block holds only what the caller keeps, and
                    // zeros behind it.
                    cutText(pNewStringData, n);
                }
            }
        } else if (n < 0) {
            pNewStringData = pOld;
        } else if (n > pOld->m_nAllocLength) {
            int nOldCapacity = pOld->m_nAllocLength;
            int nCapacity = round16(n);
            pNewStringData = allocBlock(pOld, nCapacity);
            if (pNewStringData != nullptr) {
                StringRepeatFill(pNewStringData->data() + nOldCapacity + 1, T(0), nCapacity - nOldCapacity);
                pNewStringData->m_nAllocLength = nCapacity;
            }
        } else {
            cutText(pOld, n);
            pNewStringData = pOld;
        }
        QEL_STRING_CHECK(pNewStringData != nullptr, "pNewStringData != NULL");
        if (pNewStringData != nullptr) {
            setStringData(pNewStringData);
        }
        return pNewStringData;
    }

    // Drops one reference; the block is freed when none is left.
    static void ReleaseStringData(StringData* pStringData)
    {
        if (pStringData == nullptr) {
            return;
        }
        QEL_STRING_CHECK(pStringData->m_nReferenceCount >= 1, "pStringData->m_nReferenceCount >= 1");
        if (--pStringData->m_nReferenceCount == 0) {
            dynamicAlloc::free(pStringData);
        }
    }

    // The header of the string's block, null for the shared empty text.
    StringData* getStringData() const
    {
        if (m_lpszStringData == emptyText()) {
            return nullptr;
        }
        return reinterpret_cast<StringData*>(reinterpret_cast<char*>(m_lpszStringData) - sizeof(StringData));
    }

    void setStringData(StringData* pData) { m_lpszStringData = pData != nullptr ? pData->data() : emptyText(); }

    static void StringRepeatFill(T* p, T c, int n)
    {
        if (n <= 0) {
            return;
        }
        if (sizeof(T) == 1 || c == 0) {
            memset(p, static_cast<int>(c), sizeof(T) * static_cast<size_t>(n));
            return;
        }
        for (int i = 0; i < n; ++i) {
            p[i] = c;
        }
    }

private:
    // Largest capacity a block may have.
    static constexpr int kMaxCapacity = static_cast<int>(((INT_MAX - 16) / sizeof(T)) & ~15u);

    static T* emptyText() { return reinterpret_cast<T*>(const_cast<unsigned short*>(szNULL)); }

    static int round16(int n)
    {
        long long r = (static_cast<long long>(n) + 15) & ~15LL;
        return r > kMaxCapacity ? -1 : static_cast<int>(r);
    }

    static int sum(int a, int b)
    {
        long long s = static_cast<long long>(a) + b;
        return s > INT_MAX ? INT_MAX : static_cast<int>(s);
    }

    // Makes (pOld null) or grows a block for nCapacity characters.
    static StringData* allocBlock(StringData* pOld, int nCapacity)
    {
        if (nCapacity < 0 || nCapacity > kMaxCapacity) {
            return nullptr;
        }
        size_t bytes = sizeof(T) * static_cast<size_t>(nCapacity) + 16;
        return static_cast<StringData*>(dynamicAlloc::realloc(pOld, bytes));
    }

    // Cuts a private block's text to n characters.
    static void cutText(StringData* pData, int n)
    {
        T* pText = pData->data();
        if (pData->m_nDataLength < 0) {
            if (n < pData->m_nAllocLength) {
                StringRepeatFill(pText + n, T(0), pData->m_nAllocLength - n);
            }
        } else if (pData->m_nDataLength > n) {
            StringRepeatFill(pText + n, T(0), pData->m_nDataLength - n);
            pData->m_nDataLength = n;
        }
    }

    // Characters of p before its terminator, at most n.
    static int boundedLength(const T* p, int n)
    {
        if (std::is_same<T, char>::value) {
            return static_cast<int>(strnlen(reinterpret_cast<const char*>(p), static_cast<size_t>(n)));
        }
        int k = 0;
        while (k < n && p[k] != 0) {
            ++k;
        }
        return k;
    }

    // Whether p lies within this string's own block.
    bool ownsText(const T* p) const
    {
        StringData* pData = getStringData();
        return pData != nullptr && detail::pointsInto(p, m_lpszStringData, m_lpszStringData + pData->m_nAllocLength);
    }

    bool appendRaw(const T* p, int n)
    {
        if (n <= 0) {
            return true;
        }
        int nLength = GetLength();
        if (PrepareTextBuffer(sum(nLength, n)) == nullptr) {
            return false;
        }
        memcpy(m_lpszStringData + nLength, p, sizeof(T) * static_cast<size_t>(n));
        getStringData()->m_nDataLength = nLength + n;
        return true;
    }

    void formatWithEstimate(const char* lpszFormat, va_list args, int nMaxLen)
    {
        if (lpszFormat == nullptr) {
            lpszFormat = "";
        }
        if (PrepareTextBuffer(nMaxLen) == nullptr) {
            return;
        }
        va_list ap;
        va_copy(ap, args);
        int nActualSize = chVsprintf(m_lpszStringData, nMaxLen + 1, lpszFormat, ap);
        va_end(ap);
        QEL_STRING_CHECK(nActualSize <= nMaxLen && nActualSize >= 0, "nActualSize <= nMaxLen && nActualSize >= 0");
        if (nActualSize > nMaxLen) {
            if (PrepareTextBuffer(nActualSize) != nullptr) {
                va_copy(ap, args);
                chVsprintf(m_lpszStringData, nActualSize + 1, lpszFormat, ap);
                va_end(ap);
            } else {
                nActualSize = nMaxLen;
            }
        } else if (nActualSize < 0) {
            nActualSize = 0;
        }
        // A 0 character formatted with %c ends the text there.
        nActualSize = static_cast<int>(strnlen(m_lpszStringData, static_cast<size_t>(nActualSize)));
        PrepareTextBuffer(nActualSize);
        getStringData()->m_nDataLength = nActualSize;
    }

    T* m_lpszStringData;
};

// A new string formatted like Format.
template <class T>
inline chReferenceStringT<T> fmtString(const T* lpszFormat, ...)
{
    static_assert(std::is_same<T, char>::value, "fmtString is for 8-bit text");
    chReferenceStringT<T> result;
    va_list args;
    va_start(args, lpszFormat);
    result.FormatV(lpszFormat, args);
    va_end(args);
    return result;
}

template <class T>
inline chReferenceStringT<T> operator+(const chReferenceStringT<T>& a, const chReferenceStringT<T>& b)
{
    chReferenceStringT<T> result(a);
    result.AppendFromObject(b);
    return result;
}

template <class T>
inline chReferenceStringT<T> operator+(const chReferenceStringT<T>& a, const T* b)
{
    chReferenceStringT<T> result(a);
    result.AppendTextFrom(b, -1);
    return result;
}

template <class T>
inline chReferenceStringT<T> operator+(const T* a, const chReferenceStringT<T>& b)
{
    chReferenceStringT<T> result;
    result.CopyTextFrom(a, -1);
    result.AppendFromObject(b);
    return result;
}

template <class T>
inline bool operator==(const chReferenceStringT<T>& a, const T* b)
{
    return a.Compare(b) == 0;
}

template <class T>
inline bool operator==(const T* a, const chReferenceStringT<T>& b)
{
    return b.Compare(a) == 0;
}

template <class T>
inline bool operator!=(const chReferenceStringT<T>& a, const T* b)
{
    return a.Compare(b) != 0;
}

template <class T>
inline bool operator!=(const T* a, const chReferenceStringT<T>& b)
{
    return b.Compare(a) != 0;
}

template <class T>
inline bool operator==(const chReferenceStringT<T>& a, const chReferenceStringT<T>& b)
{
    if (a.GetLength() != b.GetLength()) {
        return false;
    }
    return a.Compare(b) == 0;
}

template <class T>
inline bool operator!=(const chReferenceStringT<T>& a, const chReferenceStringT<T>& b)
{
    if (a.GetLength() != b.GetLength()) {
        return true;
    }
    return a.Compare(b) != 0;
}

}  // namespace QEL_StringHelper

namespace QEL_AllocHelper {
// A string is one pointer: it survives being moved as bytes.
template <class T>
struct is_byte_relocatable<QEL_StringHelper::chReferenceStringT<T>> : std::true_type {
};
}  // namespace QEL_AllocHelper

// Text support of the platform library behind the string templates of
// lib/QELLib: the shared empty text, the block allocator of the
// reference-counted string, the printf-style formatter, the code page
// (double-byte tests, lower-casing, UTF-8 decoding) and the 16-bit text
// primitives.
//
// Code page: texts of the phone are UTF-8. A "double-byte character" is a
// valid two-byte UTF-8 sequence (lead byte 0xC2..0xDF followed by a
// continuation byte 0x80..0xBF); every other byte, including the bytes of
// three- and four-byte sequences, is a character of its own. This never pairs
// an ASCII byte or a terminator with a lead byte, so stepping over a text can
// never pass its terminator.
#pragma once

#include <cstdarg>
#include <cstddef>

namespace QEL_StringHelper {

// The shared empty text: every string without a block points at it. It reads
// as a 0 character at 8 and at 16 bits; it is never written.
extern const unsigned short szNULL[4];

// Allocator of the string's text blocks.
struct dynamicAlloc {
    // Like the C library's realloc: grows or makes a block; null on failure
    // (the old block is then still valid).
    static void* realloc(void* block, size_t bytes);
    static void free(void* block);

    // Diagnostics for tests: blocks currently allocated, the size asked for by
    // the latest realloc on this thread, and a way to make the allocation
    // after `skip` further successful ones fail once.
    static long liveBlocks();
    static size_t lastRequestBytes();
    static void failAllocationAfter(int skip);
};

// Widths and precisions above this are cut to it by the formatter (and by the
// string template's length estimate); only a broken format asks for more.
const int chFormatFieldLimit = 65536;

// printf-style formatter. Writes at most `maxChars` characters including the
// terminator into `buffer` (nothing when maxChars < 1) and returns the length
// of the complete result, which is above maxChars - 1 when it was cut.
// Besides the C conversions it understands the prefixes of the phone's
// formats: "I64" (64-bit integer), "h" (8-bit text and character with s, S, c,
// C), "l" (16-bit text and character), "F" and "N" (ignored); "S" and "C"
// without a prefix are 16-bit text and character. 16-bit text is written as
// UTF-8; a null text pointer is written as "(null)". "%n" steps over its
// pointer and stores nothing.
int chVsprintf(char* buffer, int maxChars, const char* format, va_list args);

// True when the byte at p starts a double-byte character.
bool chIsLeadbyte(const char* p);
// True when the byte at p is the second byte of a double-byte character,
// judged by stepping over the text from head.
bool chIsTrailbyte(const char* head, const char* p);
// Lower case of one byte (ASCII letters; every other byte is returned as is).
char chLower(char c);
// Decodes one UTF-8 character at p and moves p past it. A byte that does not
// start a valid sequence is returned as its own value and skipped alone; p
// never moves past a terminator (on a terminator it returns 0 and stays).
unsigned int chUTF8Word(const char*& p);

}  // namespace QEL_StringHelper

// 16-bit text primitives (the C library's wide functions work on 32-bit
// wchar_t on this host).
size_t wcslen(const unsigned short* text);
// Copies at most n characters, stops at the source's terminator and fills the
// rest of the n characters with 0 (no terminator is added at index n).
unsigned short* wcsncpy(unsigned short* dest, const unsigned short* src, int n);

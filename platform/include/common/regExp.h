// Regular expressions of the platform base library: POSIX extended syntax
// (regex.h). Each thread keeps the patterns it compiled for reuse (a bounded
// number); every function is safe to call from any thread.
#pragma once

#include <cstddef>

// 0 when the whole text matches the pattern; non-zero when it does not, or
// when the pattern does not compile (logged) or an argument is null.
int regExp_IsMatchedExact(const char* pattern, const char* text);

// Replaces the first match of the pattern in the text by the replacement and
// writes the result, NUL-terminated, to out (size bytes). In the replacement
// "$0" stands for the whole match, "$1" to "$9" for the groups (an unmatched
// group gives nothing) and "$$" for one "$"; every other character is taken
// as written. 0 on success; non-zero, leaving out empty, when the pattern does
// not compile, the text does not match, the result does not fit or an
// argument is null.
int regExp_Replace(const char* pattern, const char* text, const char* replacement, char* out, size_t size);

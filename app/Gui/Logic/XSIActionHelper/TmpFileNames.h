// The rule for the temporary files of XSI requests, header-only so that every
// XSI requester follows it: names are taken in turn from a cycle of numbered
// names ("xsiaction_cmd%d" with 0 to 20 for the request layer); a name whose
// file a job not yet back still uses is skipped, and when every name of the
// cycle is in use the next free number above the cycle is taken. Requests that
// follow each other therefore still cycle through the same names.
#pragma once

#include <cstdio>
#include <string>

// counter: the next number of the cycle (kept by the caller, 0 at start);
// format: the name with one %d; inUse(name): whether a job still uses it.
template <class InUse>
std::string NextTmpFileName(int& counter, int last, const char* format, InUse inUse)
{
    char name[64];
    for (int tried = 0; tried <= last; ++tried) {
        const int number = counter;
        counter = number + 1 > last ? 0 : number + 1;
        snprintf(name, sizeof(name), format, number);
        if (!inUse(std::string(name))) {
            return name;
        }
    }
    for (int number = last + 1;; ++number) {
        snprintf(name, sizeof(name), format, number);
        if (!inUse(std::string(name))) {
            return name;
        }
    }
}

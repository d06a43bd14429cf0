// Shared set-up of the fuzz targets: one temporary device root for the whole
// run, logging kept quiet, and helpers that put an input where the phone
// reads it. Each target feeds its input through the phone's real entry point.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace phonefuzz {

// Makes the temporary root (once), turns the log down and the virtual clock
// on. Safe to call from every input.
void setUp();
// The root's folder on the host.
const std::string& root();
// Writes the bytes to a device path under the root (folders created).
void writeDeviceFile(const char* devicePath, const uint8_t* data, size_t size);
void removeDeviceFile(const char* devicePath);
// Text of the input, cut at its first NUL (for the parts of the phone that
// read NUL-terminated text).
std::string text(const uint8_t* data, size_t size);
// Dispatches what the input left queued on the main thread.
void drain();

}  // namespace phonefuzz

// A broken invariant: abort so the fuzzer keeps the input.
#define FUZZ_CHECK(cond)                                                                     \
    do {                                                                                     \
        if (!(cond)) {                                                                       \
            fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", #cond, __FILE__, __LINE__);     \
            __builtin_trap();                                                                \
        }                                                                                    \
    } while (0)

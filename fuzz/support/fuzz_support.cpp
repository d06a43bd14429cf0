#include "fuzz_support.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "config/configParser.h"
#include "platform/loop.h"
#include "qel/paths.h"
#include "qel/trace.h"

// The fuzz programs stand in for phonegui, which owns the start-up flag.
bool g_bAfterInit = true;

namespace phonefuzz {

namespace {
std::string g_root;

void removeRoot()
{
    std::error_code ec;
    std::filesystem::remove_all(g_root, ec);
}
}  // namespace

void setUp()
{
    if (!g_root.empty()) {
        return;
    }
    // In memory where the host has it: every input is written to a file.
    std::error_code ec;
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
    std::string tmpl = (base / "phone-fuzz-XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data()) == nullptr) {
        abort();
    }
    g_root = buf.data();
    atexit(removeRoot);
    platform::setPhoneRoot(g_root);
    // Quiet: the parsers log every damaged line, and the fuzzer feeds little
    // else (PHONE_FUZZ_LOG keeps the log on for reading one input).
    if (getenv("PHONE_FUZZ_LOG") == nullptr) {
        platform::setLogLevel(-1, 2);
    }
    platform::configResetToFactory();
    platform::useVirtualClock(true);
    platform::runUntilIdle();
}

const std::string& root()
{
    return g_root;
}

void writeDeviceFile(const char* devicePath, const uint8_t* data, size_t size)
{
    std::string p = platform::devicePath(devicePath);
    platform::makeParentDirs(p);
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void removeDeviceFile(const char* devicePath)
{
    unlink(platform::devicePath(devicePath).c_str());
}

std::string text(const uint8_t* data, size_t size)
{
    std::string s(reinterpret_cast<const char*>(data), size);
    size_t nul = s.find('\0');
    return nul == std::string::npos ? s : s.substr(0, nul);
}

void drain()
{
    platform::runUntilIdle();
}

}  // namespace phonefuzz

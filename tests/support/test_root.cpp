/*
 * Gives a test its own temporary directory as the phone's file system and resets the simulated
 * platform around it. While a TestRoot lives, its helpers turn device paths into host paths below
 * that directory; its end runs pending work and deletes the tree. The free functions locate the
 * source tree and built programs, trying the environment first.
 */
#include "test_root.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "config/configParser.h"
#include "platform/device.h"
#include "platform/journal.h"
#include "platform/loop.h"
#include "qel/paths.h"

namespace phonetest {

TestRoot::TestRoot()
{
    std::string tmpl = (std::filesystem::temp_directory_path() / "phone-root-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so it needs a writable, null-terminated
    // copy.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data()) == nullptr) {
        ADD_FAILURE() << "cannot create a temporary root";
    }
    m_path = buf.data();
    platform::setPhoneRoot(m_path);
    platform::configResetToFactory();
    // Work left by the reset runs before the journal and the other records are cleared, so its
    // traces stay out of the test.
    platform::runUntilIdle();
    platform::journal::clear();
    platform::clearNotifications();
    platform::clearRemoteMessages();
    platform::clearBacklightLevels();
    platform::setRemoteRunning(std::string(), true);
    platform::resetPrograms();
    platform::useVirtualClock(true);
}

TestRoot::~TestRoot()
{
    platform::runUntilIdle();
    // The error code overload reports a failed removal without throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

std::string TestRoot::file(const std::string& devicePath) const
{
    // Plain joining, so the device path must start with a slash.
    return m_path + devicePath;
}

void TestRoot::write(const std::string& devicePath, const std::string& content) const
{
    std::string p = file(devicePath);
    platform::makeParentDirs(p);
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << content;
}

std::string TestRoot::read(const std::string& devicePath) const
{
    std::ifstream in(file(devicePath), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    // A file that cannot be opened gives an empty string, just like an empty file; exists() tells
    // them apart.
    return ss.str();
}

bool TestRoot::exists(const std::string& devicePath) const
{
    struct stat st;
    return stat(file(devicePath).c_str(), &st) == 0;
}

std::string sourceDir()
{
    const char* env = getenv("PHONE_SOURCE_DIR");
    return env != nullptr && *env != '\0' ? env : PHONE_SOURCE_TREE;
}

bool underCI()
{
    const char* ci = getenv("CI");
    if (ci == nullptr || *ci == '\0') {
        return false;
    }
    const std::string value = ci;
    // Any other non-empty value, even "no", counts as CI.
    return value != "0" && value != "false" && value != "FALSE" && value != "False";
}

std::string builtProgram(const char* variable, const char* name)
{
    const char* named = getenv(variable);
    if (named != nullptr && *named != '\0') {
        return named;
    }
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (n <= 0) {
        return std::string();
    }
    std::string path(self, static_cast<size_t>(n));
    // Keeps the slash: "/b/t/test" gives "/b/t/" plus the name.
    path = path.substr(0, path.rfind('/') + 1) + name;
    return access(path.c_str(), X_OK) == 0 ? path : std::string();
}

}  // namespace phonetest

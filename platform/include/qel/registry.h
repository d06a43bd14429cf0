// Ini files of the platform base library ("[section]" and "key = value"
// lines; ';' or '#' starts a comment line; a value in double quotes keeps its
// blanks). Paths are device paths and are placed under the root. Writes keep
// the file's other lines and comments and replace the file atomically. A
// missing file reads as empty; a damaged one (lines that are no section, key
// or comment) keeps every readable value and is logged. A file that exists but
// cannot be read (also one over 16 MiB) reads as empty, is logged and is
// never written over. Integers are decimal,
// or hexadecimal with "0x"; anything else reads as the default.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "qel/paths.h"
#include "qel/thread.h"

int qelGetRegistryInt(const char* file, const char* section, const char* key, int defaultValue);
bool qelSetRegistryString(const char* file, const char* section, const char* key, const char* text);
bool qelSetRegistryInt(const char* file, const char* section, const char* key, int value);

// Several values of one file written in one replacement of the file: it ends
// as setting them one after another (in their order) would leave it, and its
// monitors hear of them once. A value that would be refused alone is refused
// (logged) and the others are written; false when any was not written. A file
// its writer makes anew at every start may be written without waiting for
// the disk (kUnsynced); the replacement is atomic either way.
struct RegistryValue {
    std::string section;
    std::string key;
    std::string value;
};
bool qelSetRegistryValues(const char* file, const std::vector<RegistryValue>& values,
                          platform::Durability durability = platform::Durability::kSynced);

// The same under the profile names (used for files under /tmp).
int qelGetProfileInt(const char* file, const char* section, const char* key, int defaultValue);
bool qelSetProfileString(const char* file, const char* section, const char* key, const char* text);
bool qelSetProfileInt(const char* file, const char* section, const char* key, int value);

namespace QEL_SubClass {
std::string qelGetRegistryString(const char* file, const char* section, const char* key, const char* defaultValue);
std::string qelGetProfileString(const char* file, const char* section, const char* key, const char* defaultValue);
}  // namespace QEL_SubClass

// Open handles. A profile handle names a file; a registry handle names one
// section of a file. Handles are closed with profileClose / registryClose.
typedef struct qelRegistryTag* QEL_REGISTRY;
QEL_REGISTRY profileOpen(const char* file);
void profileClose(QEL_REGISTRY handle);
// Section names of an open profile, in file order.
std::vector<std::string> profileGetSections(QEL_REGISTRY handle);

QEL_REGISTRY registryOpen(const char* file, const char* section);
void registryClose(QEL_REGISTRY handle);
// Copies the value (or the default) into destination, bounded and
// NUL-terminated; returns the length copied.
int registryGetString(QEL_REGISTRY handle, const char* key, char* destination, int size, const char* defaultValue);
// The same into a character array (its size bounds the copy).
template <int N>
int registryGetString(QEL_REGISTRY handle, const char* key, char (&destination)[N], const char* defaultValue)
{
    return registryGetString(handle, key, destination, N, defaultValue);
}
int registryGetInt(QEL_REGISTRY handle, const char* key, int defaultValue);
bool registrySetString(QEL_REGISTRY handle, const char* key, const char* text);
bool registrySetInt(QEL_REGISTRY handle, const char* key, int value);
// Writes are immediate; kept for callers that flush after a batch.
bool registryFlush(QEL_REGISTRY handle);

namespace QEL_SubClass {
std::string registryGetString(QEL_REGISTRY handle, const char* key, const char* defaultValue);
}  // namespace QEL_SubClass

// True when the section exists in the file.
bool registryHasSection(const char* file, const char* section);

// Appends every key and value of a section, in file order (a key written
// twice appears twice). False when the file has no such section.
bool registryGetSectionValues(const char* file, const char* section,
                              std::vector<std::pair<std::string, std::string>>& values);

// Calls back on the processor's thread when a section of a file changes
// (written by this process, or edited by another: checked twice a second).
class chRegistryMonitor {
public:
    template <class T>
    static bool MonitorSection(const char* file, const char* section, T* processor,
                               bool (T::*fn)(QEL_MsgQueueHelper::msgObject&))
    {
        if (processor == nullptr || fn == nullptr) {
            return false;
        }
        return Add(file, section, processor,
                   [processor, fn](QEL_MsgQueueHelper::msgObject& m) { return (processor->*fn)(m); });
    }
    // Stops every monitor of that processor.
    static void StopMonitor(chMsgProcesser* processor);
    // Checks every monitored section now (tests after editing a file by hand).
    static void CheckNow();

private:
    static bool Add(const char* file, const char* section, chMsgProcesser* processor,
                    std::function<bool(QEL_MsgQueueHelper::msgObject&)> fn);
};

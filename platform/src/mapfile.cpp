// Named shared memory of the platform.
#include "qel/mapfile.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace {

// Hands out zero-filled heap blocks by name within this process: the first open of a name
// allocates its block, later opens share that memory, and closing only detaches the object.
struct Region {
    void* data;
    size_t size;
};

std::mutex& regionMutex()
{
    static std::mutex* m = new std::mutex;
    return *m;
}

// Regions live as long as the process, like the mapped files they stand for.
std::map<std::string, Region>& regions()
{
    static std::map<std::string, Region>* r = new std::map<std::string, Region>;
    return *r;
}

}  // namespace

namespace QEL_BaseHelper {

chMapFile::chMapFile() : m_pData(nullptr), m_nSize(0) {}

chMapFile::~chMapFile()
{
    CloseMapFile();
}

bool chMapFile::OpenMapFile(const char* name, size_t size, bool* created)
{
    if (created != nullptr) {
        *created = false;
    }
    if (name == nullptr || *name == '\0' || size == 0) {
        return false;
    }
    // Held across look-up and insertion, so two threads opening a new name cannot both allocate
    // it.
    std::lock_guard<std::mutex> lock(regionMutex());
    auto it = regions().find(name);
    if (it == regions().end()) {
        void* data = calloc(1, size);
        if (data == nullptr) {
            return false;
        }
        it = regions().emplace(name, Region{data, size}).first;
        if (created != nullptr) {
            *created = true;
        }
    } else if (size > it->second.size) {
        // A region never grows: after a first open with 100 bytes, asking for 200 fails, while
        // asking for 50 succeeds and sets m_nSize to 100.
        return false;
    }
    m_pData = it->second.data;
    m_nSize = it->second.size;
    return true;
}

void chMapFile::CloseMapFile()
{
    // The block stays registered, so reopening the name finds its old contents.
    m_pData = nullptr;
    m_nSize = 0;
}

}  // namespace QEL_BaseHelper

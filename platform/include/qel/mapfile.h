// Named memory shared by every user that opens the same name (the platform's
// mapped files). On the device the memory is a mapped file visible to other
// processes; here it is shared inside the process, which is where every user
// of it runs.
#pragma once

#include <cstddef>

namespace QEL_BaseHelper {

class chMapFile {
public:
    chMapFile();
    ~chMapFile();
    chMapFile(const chMapFile&) = delete;
    chMapFile& operator=(const chMapFile&) = delete;

    // Opens the memory of that name, making it (zero-filled, size bytes) when
    // nobody has yet. *created (when given) tells whether this call made it.
    // False for an empty name, a size of 0, or a size above the size the
    // memory was made with.
    bool OpenMapFile(const char* name, size_t size, bool* created = nullptr);
    // The memory, or null when nothing is open.
    void* GetMapData() const { return m_pData; }
    size_t GetMapSize() const { return m_nSize; }
    // Forgets the memory (it stays for the other users and later openers).
    void CloseMapFile();

private:
    void* m_pData;
    size_t m_nSize;
};

}  // namespace QEL_BaseHelper

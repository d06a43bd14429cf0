// The shared ini registry: the document manager that reads ini files
// ("[section]" and "key = value" lines, as qel/registry.h reads them) for
// every process of the phone, reached through its object frame. Callers hold
// the frame's lock while they read, since the manager is shared.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "qel/mapfile.h"
#include "qel/thread.h"

namespace QEL_RegistryHelper {

// One section of a document.
class regSection {
public:
    // The key's value, or null when the section has no such key (a key
    // written twice gives its first value).
    const char* GetKeyValue(const char* key) const;
    size_t GetKeyCount() const { return m_values.size(); }

private:
    friend class regDocumentManager;
    std::unordered_map<std::string, std::string> m_values;
};

// One ini file as it was when it was opened.
class regDocument {
public:
    // Null when the file has no section of that name.
    const regSection* GetSection(const char* name) const;

private:
    friend class regDocumentManager;
    std::map<std::string, regSection> m_sections;
};

class regDocumentManager {
public:
    // Reads the file of the device path (a missing file is an empty
    // document). The document stays valid until the next open of the same
    // path. Null for an empty path.
    regDocument* OpenDocument(const char* path);

private:
    std::map<std::string, std::unique_ptr<regDocument>> m_documents;
};

}  // namespace QEL_RegistryHelper

namespace QEL_BaseHelper {

// The frame that shares one object between the processes: the object lives
// in the named memory, and the frame's named mutex guards it.
template <class Object, class Memory, class Mutex>
class ipcObjectFrame {
public:
    // The shared object; null (reported as a broken assumption) when there is none.
    static Object* getObject();
    static void Lock();
    static void Unlock();
};

using regDocumentFrame = ipcObjectFrame<QEL_RegistryHelper::regDocumentManager, chMapFile, chMutex>;
template <>
QEL_RegistryHelper::regDocumentManager* regDocumentFrame::getObject();
template <>
void regDocumentFrame::Lock();
template <>
void regDocumentFrame::Unlock();

// Holds the frame's lock for a scope.
template <class Frame>
class ipcFrameLock {
public:
    ipcFrameLock() { Frame::Lock(); }
    ~ipcFrameLock() { Frame::Unlock(); }
    ipcFrameLock(const ipcFrameLock&) = delete;
    ipcFrameLock& operator=(const ipcFrameLock&) = delete;
};

}  // namespace QEL_BaseHelper

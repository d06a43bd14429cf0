// The shared ini registry of the platform. On the device the document
// manager lives in memory shared by the phone's processes; here every user of
// it runs in this process, so the frame's object is one object of the
// process, guarded by the frame's named mutex.
#include "qel/regdocument.h"

#include <utility>
#include <vector>

#include "qel/registry.h"

namespace QEL_RegistryHelper {

const char* regSection::GetKeyValue(const char* key) const
{
    if (key == nullptr) {
        return nullptr;
    }
    auto it = m_values.find(key);
    return it == m_values.end() ? nullptr : it->second.c_str();
}

const regSection* regDocument::GetSection(const char* name) const
{
    if (name == nullptr) {
        return nullptr;
    }
    auto it = m_sections.find(name);
    return it == m_sections.end() ? nullptr : &it->second;
}

regDocument* regDocumentManager::OpenDocument(const char* path)
{
    if (path == nullptr || *path == '\0') {
        return nullptr;
    }
    auto document = std::make_unique<regDocument>();
    QEL_REGISTRY handle = profileOpen(path);
    const std::vector<std::string> sections = profileGetSections(handle);
    profileClose(handle);
    for (const std::string& name : sections) {
        std::vector<std::pair<std::string, std::string>> values;
        registryGetSectionValues(path, name.c_str(), values);
        regSection& section = document->m_sections[name];
        for (auto& value : values) {
            section.m_values.emplace(std::move(value.first), std::move(value.second));  // the first one stays
        }
    }
    std::unique_ptr<regDocument>& slot = m_documents[path];
    slot = std::move(document);
    return slot.get();
}

}  // namespace QEL_RegistryHelper

namespace QEL_BaseHelper {

namespace {
const char kFrameName[] = "regDocumentManager";

chMutex& frameMutex()
{
    static chMutex* mutex = new chMutex(kFrameName);  // used until the process ends
    return *mutex;
}
}  // namespace

template <>
QEL_RegistryHelper::regDocumentManager* regDocumentFrame::getObject()
{
    static QEL_RegistryHelper::regDocumentManager* manager = new QEL_RegistryHelper::regDocumentManager;
    return manager;
}

template <>
void regDocumentFrame::Lock()
{
    frameMutex().Lock();
}

template <>
void regDocumentFrame::Unlock()
{
    frameMutex().Unlock();
}

}  // namespace QEL_BaseHelper

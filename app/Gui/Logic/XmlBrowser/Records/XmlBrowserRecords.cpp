#include "XmlBrowser/Records/XmlBrowserRecords.h"

#include <functional>
#include <new>

ConfigItemStore::~ConfigItemStore()
{
    for (unsigned int i = 0; i < m_nUsed; ++i) {
        m_pItems[i].~ConfigItem();
    }
    ::operator delete(static_cast<void*>(m_pItems), std::nothrow);
}

bool ConfigItemStore::Reserve(unsigned int count)
{
    if (m_pItems != nullptr || count == 0) {
        return false;
    }
    m_pItems = static_cast<ConfigItem*>(::operator new(sizeof(ConfigItem) * count, std::nothrow));
    if (m_pItems == nullptr) {
        return false;
    }
    m_nCapacity = count;
    return true;
}

ConfigItem* ConfigItemStore::Make()
{
    if (m_nUsed >= m_nCapacity) {
        return nullptr;
    }
    return new (&m_pItems[m_nUsed++]) ConfigItem();
}

bool ConfigItemStore::Unmake(ConfigItem* item)
{
    if (m_nUsed == 0 || item != &m_pItems[m_nUsed - 1]) {
        return false;
    }
    item->~ConfigItem();
    --m_nUsed;
    return true;
}

bool ConfigItemStore::Owns(const ConfigItem* item) const
{
    const std::less<const ConfigItem*> before;
    return m_nUsed > 0 && !before(item, m_pItems) && before(item, m_pItems + m_nUsed);
}

namespace {

// Deletes every item the list points at and empties it.
template <class T>
void deleteItems(KRList<T*>& list)
{
    for (typename KRList<T*>::_inner_node* n = list.begin(); n != list.end(); n = n->next) {
        delete n->value;
        n->value = nullptr;
    }
    list.clear();
}

template <class T>
void deleteRecord(void* pRecord)
{
    delete static_cast<T*>(pRecord);
}

}  // namespace

void ReleaseStatusData(XBStatusData* pData)
{
    if (pData == nullptr) {
        return;
    }
    deleteItems(pData->listStatusItem);
    delete pData;
}

void ReleaseParseData(XMLParseData* pData)
{
    if (pData == nullptr) {
        return;
    }
    void* record = pData->pData;
    pData->pData = nullptr;
    if (record != nullptr) {
        switch (pData->eType) {
        case XET_TEXTMENU: {
            XBTextMenuData* menu = static_cast<XBTextMenuData*>(record);
            deleteItems(menu->listMenuItem);
            deleteRecord<XBTextMenuData>(record);
            break;
        }
        case XET_TEXTSCREEN:
            deleteRecord<XBTextScreenData>(record);
            break;
        case XET_INPUTSCREEN: {
            XBInputData* input = static_cast<XBInputData*>(record);
            deleteItems(input->listInputField);
            deleteRecord<XBInputData>(record);
            break;
        }
        case XET_DIRECTORY: {
            XBDirectoryData* directory = static_cast<XBDirectoryData*>(record);
            deleteItems(directory->listMenuItem);
            deleteRecord<XBDirectoryData>(record);
            break;
        }
        case XET_EXECUTE: {
            XBExecuteData* execute = static_cast<XBExecuteData*>(record);
            deleteItems(execute->listExecuteItem);
            deleteRecord<XBExecuteData>(record);
            break;
        }
        case XET_STATUS:
            ReleaseStatusData(static_cast<XBStatusData*>(record));
            break;
        case XET_CONFIGURATION: {
            XBConfigData* config = static_cast<XBConfigData*>(record);
            for (KRList<ConfigItem*>::_inner_node* n = config->listConfigItem.begin();
                 n != config->listConfigItem.end(); n = n->next) {
                if (!config->stItemStore.Owns(n->value)) {
                    delete n->value;
                }
                n->value = nullptr;
            }
            config->listConfigItem.clear();
            deleteRecord<XBConfigData>(record);  // with the store and its items
            break;
        }
        case XET_IMAGEMENU:
        case XET_IMAGESCREEN: {
            XBImageScreenData* image = static_cast<XBImageScreenData*>(record);
            deleteItems(image->listImageItem);
            deleteItems(image->stURIList.listURIItem);
            deleteRecord<XBImageScreenData>(record);
            break;
        }
        case XET_FORMATTEDTEXTSCREEN: {
            XBFormattedTextData* text = static_cast<XBFormattedTextData*>(record);
            deleteItems(text->listHeader);
            deleteItems(text->listScroll);
            deleteItems(text->listFooter);
            deleteRecord<XBFormattedTextData>(record);
            break;
        }
        case XET_NONE:
        default:
            // A record whose kind is not known cannot be freed safely: the
            // parser only hands out results whose type names their record.
            break;
        }
    }
    delete pData;
}

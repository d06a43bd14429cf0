/*
 * Frees parsed browser objects, whose records are held as untyped pointers and whose lists hold
 * plain pointers to their items. ReleaseParseData picks the record's real type from eType, deletes
 * the listed items, then the record, then the result around it. Items made in a record's store are
 * left for the store's destructor, which runs when the record is deleted.
 */
#include "XmlBrowser/Records/XmlBrowserRecords.h"

namespace {

// Deletes every item the list points at and empties it.
template <class T>
void deleteItems(KRList<T*>& list)
{
    for (typename KRList<T*>::_inner_node* n = list.begin(); n != list.end(); n = n->next) {
        // Only the item goes here, not its node, so n->next can still be read. A heap item must be
        // listed once only, or it would be deleted twice.
        delete n->value;
        n->value = nullptr;
    }
    list.clear();
}

// The same for a list whose items may be made in the record's store.
template <class T>
void deleteItems(KRList<T*>& list, const ItemStore<T>& store)
{
    for (typename KRList<T*>::_inner_node* n = list.begin(); n != list.end(); n = n->next) {
        // A store item lies inside one shared block and is destroyed by the store, so deleting it
        // here would destroy it twice. With three store items and one heap item listed, only the
        // heap item is deleted. A null entry is not owned, and deleting null does nothing.
        if (!store.Owns(n->value)) {
            delete n->value;
        }
        n->value = nullptr;
    }
    list.clear();
}

// Deleting through void* would run no destructor, so T must be the type the record was created as.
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
            // Must come before the record is deleted, because Owns reads the store inside it.
            deleteItems(menu->listMenuItem, menu->stItemStore);
            deleteRecord<XBTextMenuData>(record);  // with the store and its items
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
            // Deletes the record as well as its items, so no deleteRecord follows.
            ReleaseStatusData(static_cast<XBStatusData*>(record));
            break;
        case XET_CONFIGURATION: {
            XBConfigData* config = static_cast<XBConfigData*>(record);
            deleteItems(config->listConfigItem, config->stItemStore);
            deleteRecord<XBConfigData>(record);
            break;
        }
        case XET_IMAGEMENU:
        case XET_IMAGESCREEN: {
            XBImageScreenData* image = static_cast<XBImageScreenData*>(record);
            deleteItems(image->listImageItem);
            // The key URIs sit in a nested list with heap items of their own, separate from the
            // image.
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
    // Also reached when the record is null, for example after a status record was taken out.
    delete pData;
}

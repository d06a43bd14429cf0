// Sorted list of media entries shared by the media file managers. An entry
// holds its sort key: a two-character sort prefix followed by the real path.
// Also the removal of a listed file that every manager shares.
#pragma once

#include <list>
#include <string>

#include "CommonUnits/Media/MediaFolderList.h"
#include "CommonUnits/commonunits_media.h"

namespace NS_CU {

// The folder a listed media file must lie in to be deleted: a configured
// folder with the can-write right, or any configured folder.
enum class MediaRemoveFolder { Writable, Any };

template <class TData>
class CMediaEntryList {
public:
    CMediaEntryList() = default;
    ~CMediaEntryList() { Clear(); }
    CMediaEntryList(const CMediaEntryList&) = delete;
    CMediaEntryList& operator=(const CMediaEntryList&) = delete;

    // Puts a key at its place in ascending byte order (unsigned bytes; a key
    // that is a leading part of a longer one comes first). The new entry's
    // position, or -1 when the key is listed already.
    int Insert(const std::string& key)
    {
        int position = 0;
        auto it = m_list.begin();
        for (; it != m_list.end(); ++it, ++position) {
            const int order = (*it)->m_strSortKey.compare(key);
            if (order == 0) {
                return -1;
            }
            if (order > 0) {
                break;
            }
        }
        TData* entry = new TData;
        entry->m_strSortKey = key;
        m_list.insert(it, entry);
        return position;
    }

    // Puts a key at the front without comparing it.
    void PushFront(const std::string& key)
    {
        TData* entry = new TData;
        entry->m_strSortKey = key;
        m_list.push_front(entry);
    }

    // The entry at a position counted from 0, or null.
    TData* AtIndex(int position) const
    {
        if (position < 0) {
            return nullptr;
        }
        for (TData* entry : m_list) {
            if (position-- == 0) {
                return entry;
            }
        }
        return nullptr;
    }

    // The path of the entry at a position, "" when there is none.
    std::string PathAt(int position) const
    {
        const TData* entry = AtIndex(position);
        return entry != nullptr ? PathOf(entry) : std::string();
    }

    // The first entry whose path equals the path exactly, or null.
    TData* ByPath(const std::string& path) const
    {
        for (TData* entry : m_list) {
            if (PathOf(entry) == path) {
                return entry;
            }
        }
        return nullptr;
    }

    void Erase(TData* entry)
    {
        m_list.remove(entry);
        delete entry;
    }

    // Deletes the file of a listed entry (null: not listed), then the entry.
    // Only a file that lies in a configured folder is deleted (and, for
    // Writable, one whose folder has the can-write right). A CU_MEDIA_REMOVE*
    // code; when the file is not deleted the entry stays listed.
    int RemoveFile(TData* entry, const CMediaFolderList& folders, MediaRemoveFolder rule)
    {
        if (entry == nullptr) {
            return CU_MEDIA_REMOVE_REFUSED;
        }
        const std::string path = PathOf(entry);
        const CMediaFolderList::ConfigureItem* item = folders.Find(path);
        if (item == nullptr) {
            return CU_MEDIA_REMOVE_NO_FOLDER;
        }
        if (rule == MediaRemoveFolder::Writable && !item->m_bCanWrite) {
            return CU_MEDIA_REMOVE_REFUSED;
        }
        if (!MediaPath_RemoveFile(path, item->m_strPath)) {
            return CU_MEDIA_REMOVE_FAILED;
        }
        Erase(entry);
        return CU_MEDIA_REMOVED;
    }

    void Clear()
    {
        for (TData* entry : m_list) {
            delete entry;
        }
        m_list.clear();
    }

    int Size() const { return static_cast<int>(m_list.size()); }

    void AppendPaths(std::list<std::string>& out) const
    {
        for (const TData* entry : m_list) {
            out.push_back(PathOf(entry));
        }
    }

    static std::string PathOf(const TData* entry)
    {
        return entry->m_strSortKey.size() < 2 ? std::string() : entry->m_strSortKey.substr(2);
    }

    std::list<TData*> m_list;
};

}  // namespace NS_CU

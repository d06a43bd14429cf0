// Folder-list files of the media file managers: which folders hold a kind of
// media file, in which order their files sort, which folders are scanned and
// written, and where uploaded files go. Also the safe removal of a media file.
#pragma once

#include <functional>
#include <list>
#include <string>

namespace NS_CU {

// The folders (relative to the root, ending in "/") that the shown prefixes of
// a folder-list file stand for, for one kind of media file.
struct MediaKindFolders {
    const char* resource;  // "Resource:"
    const char* booked;    // "Booked:"
    const char* config;    // "Config:"
};

class CMediaFolderList {
public:
    // One configured folder.
    struct ConfigureItem {
        ConfigureItem() { Reset(); }
        void Reset();

        std::string m_strPath;       // relative to the root, ending in "/"; "" owns nothing
        std::string m_strSortIndex;  // "A_", "B_", ...
        std::string m_strShortName;
        bool m_bCanRead;
        bool m_bCanWrite;
    };

    // The folder that receives uploaded files.
    struct ImportConfigureItem {
        ImportConfigureItem() { Reset(); }
        void Reset();

        std::string m_strPath;
        std::string m_strFilter;
    };

    struct ConfigureListData {
        ConfigureListData() { Reset(); }
        void Reset();

        std::string m_strFilter;
        std::list<ConfigureItem*> m_listItem;  // owned, in document order
    };

    CMediaFolderList() = default;
    ~CMediaFolderList();
    CMediaFolderList(const CMediaFolderList&) = delete;
    CMediaFolderList& operator=(const CMediaFolderList&) = delete;

    // Reads /phone/resource/mediafile/<fileName> with its root element. False
    // (configuration left empty) when the file is missing, not well-formed or
    // has no such root.
    bool Load(const char* fileName, const char* rootName, const MediaKindFolders& kind);
    // The configured folder that contains a path (first in document order), or
    // null. The path is judged in its normalised form (see MediaPath_Normalise),
    // so "/data/userdata/sound/../../x" lies in no media folder.
    ConfigureItem* Find(const std::string& path);
    const ConfigureItem* Find(const std::string& path) const;
    // The sort key of a path: the sort prefix of the folder that contains it
    // ("Z_" when none does) followed by the path.
    std::string SortKey(const std::string& path) const;
    // Whether the folder that contains a path lets its files be removed; true
    // when no configured folder contains it.
    bool AllowsRemove(const std::string& path) const;
    // Runs `scan` with the path of every readable folder, in document order,
    // and the folder filter. False when any scan answered false; the
    // remaining folders are still scanned.
    bool ScanReadable(const std::function<bool(const std::string& folder, const std::string& filter)>& scan) const;
    // Deletes every folder record and empties the lists (filter and import
    // record stay).
    void ClearFolders();

    ConfigureListData m_configure;
    ImportConfigureItem m_import;
};

// Adds every file the file search finds in "/" + folder (a configured folder
// path) with `add`, in the order the search returns them. False for an empty
// folder path, a failed search, or when any add answered a negative result;
// the remaining files are still added.
bool MediaFolder_AddFiles(const std::string& folder, const std::string& filter,
                          const std::function<int(const std::string& path)>& add);

// Lexical normal form of an absolute path: "//" and "." components dropped,
// ".." resolved. False for a relative path or one that climbs above "/".
bool MediaPath_Normalise(const std::string& path, std::string& normalised);

// Deletes the file of a media path that lies in `folder` (a configured folder,
// relative to the root, ending in "/"). Nothing outside the folder is ever
// deleted: the normalised path must lie below the folder, the folder that
// really holds the file the path names (links and ".." resolved by the
// system) must lie inside the real folder, and only a file or a link is
// deleted, never a folder. True when deleted.
bool MediaPath_RemoveFile(const std::string& path, const std::string& folder);

}  // namespace NS_CU

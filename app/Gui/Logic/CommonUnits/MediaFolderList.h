// Folder-list files of the media file managers: which folders hold a kind of
// media file, in which order their files sort, which folders are scanned and
// written, and where uploaded files go. Also the safe removal of a media file.
#pragma once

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
    // Deletes every folder record and empties the lists (filter and import
    // record stay).
    void ClearFolders();

    ConfigureListData m_configure;
    ImportConfigureItem m_import;
};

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

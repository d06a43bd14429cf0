// Folder-list files of the media file managers, and confined removal.
#include "CommonUnits/Media/MediaFolderList.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "CommonUnits/Media/MediaFolderKinds.h"
#include "common/commonapi.h"
#include "qel/paths.h"
#include "qel/trace.h"

namespace {

const char* const kMediaFileFolder = "/phone/resource/mediafile/";
// CDATA, escapes, end-of-line and attribute white-space conversion and
// normalisation.
const unsigned int kParseOptions = 0xF4;

// Folder of a "path" value: a shown prefix anywhere in it stands for the
// kind's folder; the result is brought to the normal form "a/b/" (relative
// to the root). A value that is empty or climbs above the root gives "",
// a folder that owns no path.
std::string resolveFolder(const std::string& value, const NS_CU::MediaKindFolders& kind)
{
    std::string folder = value;
    if (value.find("Resource:") != std::string::npos) {
        folder = kind.resource;
    } else if (value.find("Booked:") != std::string::npos) {
        folder = kind.booked;
    } else if (value.find("Config:") != std::string::npos) {
        folder = kind.config;
    }
    size_t lead = folder.find_first_not_of('/');
    if (lead == std::string::npos) {
        return std::string();
    }
    std::string normalised;
    if (!NS_CU::MediaPath_Normalise("/" + folder.substr(lead), normalised) || normalised == "/") {
        app_log(22, APP_LOG_WARNING, "media folder list: folder \"%s\" lies outside the root, ignored", value.c_str());
        return std::string();
    }
    return normalised.substr(1) + "/";
}

bool isInside(const std::string& path, const std::string& folderAbs)
{
    return path.size() > folderAbs.size() && path.compare(0, folderAbs.size(), folderAbs) == 0;
}

std::string realFolder(const std::string& mapped)
{
    char buf[PATH_MAX];
    if (realpath(mapped.c_str(), buf) == nullptr) {
        return std::string();
    }
    return buf;
}

}  // namespace

namespace NS_CU {

void CMediaFolderList::ConfigureItem::Reset()
{
    m_strPath.clear();
    m_strSortIndex.clear();
    m_strShortName.clear();
    m_bCanRead = false;
    m_bCanWrite = false;
}

void CMediaFolderList::ImportConfigureItem::Reset()
{
    m_strPath.clear();
    m_strFilter.clear();
}

void CMediaFolderList::ConfigureListData::Reset()
{
    m_strFilter.clear();
    m_listItem.clear();
}

CMediaFolderList::~CMediaFolderList()
{
    ClearFolders();
}

void CMediaFolderList::ClearFolders()
{
    for (ConfigureItem* item : m_configure.m_listItem) {
        delete item;
    }
    m_configure.m_listItem.clear();
}

bool CMediaFolderList::Load(const char* fileName, const char* rootName, const MediaKindFolders& kind)
{
    const std::string file = MediaPath_Join(kMediaFileFolder, fileName);
    pugi::xml_document doc;
    if (!doc.load_file(platform::devicePath(file).c_str(), kParseOptions)) {
        return false;
    }
    pugi::xml_node root = doc.child(rootName);
    if (!root) {
        return false;
    }

    pugi::xml_node folder = root.child("Folder");
    if (folder) {
        m_configure.m_strFilter = folder.attribute("filter").value();
        unsigned char letter = 'A';
        for (pugi::xml_node node = folder.child("Item"); node; node = node.next_sibling()) {
            ConfigureItem* item = new ConfigureItem;
            item->m_strPath = resolveFolder(node.attribute("path").value(), kind);
            item->m_bCanRead = node.attribute("can_read").as_int() == 1;
            item->m_bCanWrite = node.attribute("can_write").as_int() == 1;
            item->m_strShortName = node.attribute("short_name").value();
            item->m_strSortIndex = std::string(1, static_cast<char>(letter)) + "_";
            // The last letter is shared by every further folder rather than
            // wrapping round below "@_".
            if (letter < 0xFF) {
                ++letter;
            }
            m_configure.m_listItem.push_back(item);
        }
    }

    pugi::xml_node import = root.child("Import");
    if (import) {
        m_import.m_strFilter = import.attribute("filter").value();
        pugi::xml_node item = import.child("Item");
        if (item) {
            const std::string path = item.attribute("path").value();
            m_import.m_strPath = path.find("Config:") != std::string::npos ? kind.config : path;
        }
    }
    return true;
}

CMediaFolderList::ConfigureItem* CMediaFolderList::Find(const std::string& path)
{
    const CMediaFolderList* self = this;
    return const_cast<ConfigureItem*>(self->Find(path));
}

const CMediaFolderList::ConfigureItem* CMediaFolderList::Find(const std::string& path) const
{
    std::string normalised;
    if (path.empty() || !MediaPath_Normalise(path, normalised)) {
        return nullptr;
    }
    for (const ConfigureItem* item : m_configure.m_listItem) {
        if (!item->m_strPath.empty() && isInside(normalised, "/" + item->m_strPath)) {
            return item;
        }
    }
    return nullptr;
}

std::string CMediaFolderList::SortKey(const std::string& path) const
{
    const ConfigureItem* item = Find(path);
    return (item != nullptr ? item->m_strSortIndex : std::string("Z_")) + path;
}

bool CMediaFolderList::AllowsRemove(const std::string& path) const
{
    const ConfigureItem* item = Find(path);
    return item == nullptr || item->m_bCanWrite;
}

bool CMediaFolderList::ScanReadable(
    const std::function<bool(const std::string& folder, const std::string& filter)>& scan) const
{
    bool ok = true;
    for (const ConfigureItem* item : m_configure.m_listItem) {
        if (item->m_bCanRead && !scan(item->m_strPath, m_configure.m_strFilter)) {
            ok = false;
        }
    }
    return ok;
}

bool MediaFolder_AddFiles(const std::string& folder, const std::string& filter,
                          const std::function<int(const std::string& path)>& add)
{
    if (folder.empty()) {
        return false;
    }
    std::list<std::string> files;
    if (!CommonAPI_FindFilesInDirectory(&files, "/" + folder, filter, true, false)) {
        return false;
    }
    bool ok = true;
    for (const std::string& file : files) {
        if (!file.empty() && add(file) < 0) {
            ok = false;
        }
    }
    return ok;
}

bool MediaPath_Normalise(const std::string& path, std::string& normalised)
{
    if (path.empty() || path[0] != '/') {
        return false;
    }
    std::vector<std::string> parts;
    size_t start = 1;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        const std::string part = path.substr(start, end - start);
        if (part == "..") {
            if (parts.empty()) {
                return false;
            }
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    normalised.clear();
    for (const std::string& part : parts) {
        normalised += "/" + part;
    }
    if (normalised.empty()) {
        normalised = "/";
    }
    return true;
}

bool MediaPath_RemoveFile(const std::string& path, const std::string& folder)
{
    std::string normalised;
    const std::string folderAbs = "/" + folder;
    if (folder.empty() || folderAbs.back() != '/' || !MediaPath_Normalise(path, normalised) ||
        !isInside(normalised, folderAbs)) {
        app_log(22, APP_LOG_WARNING, "media file %s is not inside /%s, not deleted", path.c_str(), folder.c_str());
        return false;
    }
    // The file deleted is the one the path names as the system resolves it
    // (links and ".." included), which need not be the one of the normal form
    // above. Its folder is opened once, checked to be the folder found at its
    // real place inside the media folder, and the name is deleted through the
    // opened folder, so a folder swapped for a link after the check cannot
    // redirect the deletion.
    const std::string mapped = platform::devicePath(path);
    const size_t slash = mapped.rfind('/');
    const std::string name = mapped.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") {
        app_log(22, APP_LOG_WARNING, "media path %s is not a file, not deleted", path.c_str());
        return false;
    }
    const std::string parent = slash == 0 ? std::string("/") : mapped.substr(0, slash);
    const int dir = open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
        return false;
    }
    // The folder that really holds the file must be the media folder or lie
    // below it, also when a sub-folder is a link to somewhere else; and the
    // folder opened must be the one found there.
    const std::string holder = realFolder(parent);
    const std::string mediaFolder = realFolder(platform::devicePath(folderAbs));
    struct stat opened;
    struct stat found;
    const bool sameFolder = !holder.empty() && fstat(dir, &opened) == 0 && stat(holder.c_str(), &found) == 0 &&
                            opened.st_dev == found.st_dev && opened.st_ino == found.st_ino;
    bool removed = false;
    struct stat st;
    if (!sameFolder || mediaFolder.empty() || !(holder == mediaFolder || isInside(holder, mediaFolder + "/"))) {
        app_log(22, APP_LOG_WARNING, "media file %s lies outside /%s, not deleted", path.c_str(), folder.c_str());
    } else if (fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        // Gone already.
    } else if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
        app_log(22, APP_LOG_WARNING, "media path %s is not a file, not deleted", path.c_str());
    } else {
        removed = unlinkat(dir, name.c_str(), 0) == 0;
    }
    close(dir);
    return removed;
}

}  // namespace NS_CU

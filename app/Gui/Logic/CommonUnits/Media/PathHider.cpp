// Shown form of media paths: a prefix for each family of media folders.
#include "CommonUnits/Media/PathHider.h"

#include <vector>

#include "CommonUnits/commonunits_media.h"
#include "common/commonapi.h"
#include "qel/trace.h"

namespace {

// One conversion rule. A prefix repeats across kinds, so only kind and prefix together, or kind
// and folder together, identify a row.
struct HiderRow {
    int kind;
    const char* prefix;
    const char* folder;
};

const std::vector<HiderRow>& hiderTable()
{
    // Each folder must end in '/', because ToHide looks up the path up to and including its last
    // slash and ToReal appends the name directly. Within one kind no prefix or folder may occur
    // twice: the maps would keep only the later row.
    static const std::vector<HiderRow> rows = {
        {PHFILE_CONTACT_IMAGE, "Resource:", "/phone/resource/sysdata/contact-image/"},
        {PHFILE_CONTACT_IMAGE, "Booked:", "/phone/resource/vardata/contact-image/"},
        {PHFILE_CONTACT_IMAGE, "Config:", "/data/userdata/contact-image/"},
        {PHFILE_CONTACT_IMAGE, "Default:", "/phone/resource/default/"},
        {PHFILE_PHOTO, "Resource:", "/phone/resource/sysdata/ePhoto/"},
        {PHFILE_PHOTO, "Booked:", "/phone/resource/vardata/ePhoto/"},
        {PHFILE_PHOTO, "Config:", "/data/userdata/ePhoto/"},
        {PHFILE_RING, "Resource:", "/phone/resource/sysdata/sound/"},
        {PHFILE_RING, "Booked:", "/phone/resource/vardata/sound/"},
        {PHFILE_RING, "Config:", "/data/userdata/sound/"},
        {PHFILE_RING, "Default:", "/phone/resource/sys-res/sound/"},
        {PHFILE_WALLPAPER, "Resource:", "/phone/resource/sysdata/wallpaper/"},
        {PHFILE_WALLPAPER, "Booked:", "/phone/resource/vardata/wallpaper/"},
        {PHFILE_WALLPAPER, "Config:", "/data/userdata/wallpaper/"},
        {PHFILE_WALLPAPER, "Default:", "/phone/resource/sys-res/image/"},
    };
    return rows;
}

// Builds the map key from text and kind, so that "Resource:" can stand for a different folder in
// each kind. The kind becomes a single character, which is why callers check its range first.
std::string kindKey(const std::string& text, int kind)
{
    return text + "__" + static_cast<char>('0' + kind);
}

// True when a name below a media folder has a ".." component, which would
// take the path out of that folder.
bool leavesFolder(const std::string& name)
{
    // Walks the components between slashes: "a/../b" gives "a" and then "..", which returns true,
    // while "..a/b" passes because only a component of exactly two dots counts.
    size_t start = 0;
    // The test is <= so that the last component, even an empty one after a closing slash, gets its
    // pass. There end equals the size, start becomes size + 1 and the loop stops.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) {
            end = name.size();
        }
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

// Relies on the kinds lying without gaps between these two enumerators. A kind added outside the
// range would be left unconverted by both directions.
bool isKnownKind(int kind)
{
    return kind >= PHFILE_CONTACT_IMAGE && kind <= PHFILE_WALLPAPER;
}

}  // namespace

namespace NS_CU {

CPathHider* CPathHider::m_pInst = nullptr;

CPathHider* CPathHider::GetInstance()
{
    if (m_pInst == nullptr) {
        m_pInst = new CPathHider;
        m_pInst->MyInit();
    }
    return m_pInst;
}

void CPathHider::ReleaseInstance()
{
    if (m_pInst != nullptr) {
        m_pInst->MyFinal();
        delete m_pInst;
        m_pInst = nullptr;
    }
}

int CPathHider::MyInit()
{
    // Fills both directions from the same table, so a row added there is enough to make a folder
    // convertible each way.
    for (const HiderRow& row : hiderTable()) {
        m_mapHideToReal[kindKey(row.prefix, row.kind)] = row.folder;
        m_mapRealToHide[kindKey(row.folder, row.kind)] = row.prefix;
        m_setPrefix.insert(row.prefix);
    }
    return 1;
}

int CPathHider::MyFinal()
{
    return 1;
}

// Only files directly in a table folder are converted. For a ring, "/data/userdata/sound/a.wav"
// splits into the folder and "a.wav" and becomes "Config:a.wav"; "/data/userdata/sound/x/a.wav"
// has no matching folder and stays as it is.
std::string CPathHider::ToHide(std::string& path, int kind)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos || !isKnownKind(kind)) {
        return path;
    }
    const std::string folder = path.substr(0, slash + 1);
    const std::string name = path.substr(slash + 1);
    if (name == "." || name == "..") {
        // Not a file of the folder: the shown form would name its parent.
        return path;
    }
    auto it = m_mapRealToHide.find(kindKey(folder, kind));
    if (it != m_mapRealToHide.end()) {
        path = it->second + name;
    }
    return path;
}

std::string CPathHider::ToReal(std::string& path, int kind)
{
    if (!isKnownKind(kind)) {
        return path;
    }
    // No prefix in the table is the start of another, so at most one can match and the loop may
    // stop at the first hit.
    for (const std::string& prefix : m_setPrefix) {
        if (path.size() < prefix.size() || path.compare(0, prefix.size(), prefix) != 0) {
            continue;
        }
        auto it = m_mapHideToReal.find(kindKey(prefix, kind));
        // The prefix exists but not for this kind, as with "Default:" for a photo, and the path
        // stays unchanged.
        if (it == m_mapHideToReal.end()) {
            break;
        }
        // Names with subfolders are accepted here, so "Config:x/a.wav" converts although ToHide
        // would not produce it. Only a ".." component blocks the conversion.
        if (leavesFolder(path.substr(prefix.size()))) {
            app_log(22, APP_LOG_WARNING, "CPathHider: %s would leave the folder %s, not converted", path.c_str(),
                    it->second.c_str());
            break;
        }
        path = it->second + path.substr(prefix.size());
        break;
    }
    return path;
}

}  // namespace NS_CU

std::string CommonUnits_Real2Hide(std::string& path, PHFileType kind)
{
    // Tested before GetInstance, so an unknown kind returns the path without building the
    // converter.
    if (kind < PHFILE_CONTACT_IMAGE || kind > PHFILE_WALLPAPER) {
        return path;
    }
    return NS_CU::CPathHider::GetInstance()->ToHide(path, kind);
}

std::string CommonUnits_Hide2Real(std::string& path, PHFileType kind)
{
    if (kind < PHFILE_CONTACT_IMAGE || kind > PHFILE_WALLPAPER) {
        return path;
    }
    return NS_CU::CPathHider::GetInstance()->ToReal(path, kind);
}

// Reading the shared-line status text. The text is one entry per appearance;
// every entry starts with the same leading text (the line's address) and
// carries ";"-separated parameters: "appearance-index=", "appearance-state="
// and "appearance-uri=".
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "BroadSoftSCA/SCAManager.h"
#include "BroadSoftSCA/SCAStatusManager.h"
#include "BroadSoftSCA/sca_log.h"

namespace {

// At most max bytes of text, cut back to the start of a UTF-8 character.
std::string CutUtf8(const std::string& text, size_t max)
{
    if (text.size() <= max) {
        return text;
    }
    size_t end = max;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    return text.substr(0, end);
}

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// The decimal number at the start of text as atoi reads it, clamped to the
// range of int; 0 when there are no digits.
long long ReadIndex(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (value < 10000000000LL) {
            value = value * 10 + (text[i] - '0');
        }
    }
    return negative ? -value : value;
}

// Text up to white space (what a %s conversion reads); empty when none.
std::string Word(const std::string& text, size_t from)
{
    size_t end = from;
    while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) {
        ++end;
    }
    return text.substr(from, end - from);
}

// The parameters an entry's piece may hold. Each begins with kParameter, so
// the first place of each in a piece is among the places of kParameter
// (which cannot overlap itself).
const std::string_view kParameter = "appearance-";
const std::string_view kUri = "appearance-uri=";
const std::string_view kIndex = "appearance-index=";
const std::string_view kState = "appearance-state=";

struct Parameters {
    size_t uri = std::string_view::npos;
    size_t index = std::string_view::npos;
    size_t state = std::string_view::npos;
};

// Where each parameter first occurs in the piece.
Parameters FindParameters(std::string_view piece)
{
    Parameters found;
    for (size_t at = piece.find(kParameter); at != std::string_view::npos;
         at = piece.find(kParameter, at + kParameter.size())) {
        const std::string_view rest = piece.substr(at);
        if (found.uri == std::string_view::npos && rest.compare(0, kUri.size(), kUri) == 0) {
            found.uri = at;
        } else if (found.index == std::string_view::npos && rest.compare(0, kIndex.size(), kIndex) == 0) {
            found.index = at;
        } else if (found.state == std::string_view::npos && rest.compare(0, kState.size(), kState) == 0) {
            found.state = at;
        }
        if (found.uri != std::string_view::npos) {
            break;  // the address wins over the other two
        }
    }
    return found;
}

}  // namespace

int CSCAStatusManager::GetStatusByName(std::string_view word)
{
    static const struct {
        const char* word;
        int state;
    } kWords[] = {{"idle", SCA_STATUS_IDLE},
                  {"seized", SCA_STATUS_SEIZED},
                  {"progressing", SCA_STATUS_PROGRESSING},
                  {"alerting", SCA_STATUS_ALERTING},
                  {"active", SCA_STATUS_ACTIVE},
                  {"held", SCA_STATUS_HELD},
                  {"held-private", SCA_STATUS_HELD_PRIVATE},
                  {"bridge-active", SCA_STATUS_BRIDGE_ACTIVE},
                  {"bridge-held", SCA_STATUS_BRIDGE_HELD}};
    for (const auto& entry : kWords) {
        if (word == entry.word) {
            return entry.state;
        }
    }
    return SCA_STATUS_UNKNOWN;
}

bool CSCAStatusManager::ParseURI(const std::string& rawValue, std::string& displayName, std::string& uri)
{
    std::string value = rawValue;
    if (!value.empty() && value.back() == '"') {
        value.pop_back();
    }
    std::string name;
    std::string address;
    if (StartsWith(value, "\"\"\"<")) {
        address = Word(value, 4);
    } else if (StartsWith(value, "\"\"")) {
        const size_t quote = value.find('"', 2);
        if (quote == std::string::npos || quote == 2 || value.compare(quote, 2, "\"<") != 0) {
            return false;
        }
        name = value.substr(2, quote - 2);
        address = Word(value, quote + 2);
    } else if (StartsWith(value, "\"\\\"")) {
        const size_t slash = value.find('\\', 3);
        if (slash == std::string::npos || slash == 3 || value.compare(slash, 3, "\\\"<") != 0) {
            return false;
        }
        name = value.substr(3, slash - 3);
        address = Word(value, slash + 3);
    } else if (StartsWith(value, "\"<")) {
        address = Word(value, 2);
    } else {
        return false;
    }
    if (address.empty()) {
        return false;
    }
    const size_t close = address.find('>');
    if (close != std::string::npos) {
        address.erase(close);
    }
    displayName = CutUtf8(name, kMaxDisplayNameBytes);
    uri = CutUtf8(address, kMaxUriBytes);
    return true;
}

void CSCAStatusManager::ParseOneStatus(SCA_Info& info, std::string_view entry)
{
    info.iIndex = 0;
    info.eStatus = SCA_STATUS_UNKNOWN;
    info.strDisplayName = "Unknown";
    info.strURI = "Unknown";
    size_t start = 0;
    while (start <= entry.size()) {
        size_t end = entry.find(';', start);
        if (end == std::string_view::npos) {
            end = entry.size();
        }
        const std::string_view piece = entry.substr(start, end - start);
        const Parameters found = FindParameters(piece);
        if (found.uri != std::string_view::npos) {
            ParseURI(std::string(piece.substr(found.uri + kUri.size())), info.strDisplayName, info.strURI);
        } else if (found.index != std::string_view::npos) {
            const long long index = ReadIndex(piece.substr(found.index + kIndex.size()));
            if (index > kMaxAppearances) {
                SCA_INFO("[SCA] appearance index %lld above %d skipped\n", index, kMaxAppearances);
                info.iIndex = 0;
            } else {
                info.iIndex = static_cast<int>(index);
            }
        } else if (found.state != std::string_view::npos) {
            info.eStatus = GetStatusByName(piece.substr(found.state + kState.size()));
        }
        start = end + 1;
    }
}

void CSCAStatusManager::ParseSCANotify(const std::string& text)
{
    if (text.empty()) {
        return;
    }
    ClearList();
    if (m_bHasArray) {
        SetAllSameStatus(m_peAppearanceStatus.data(), SCA_STATUS_IDLE, m_iAppearanceNum);
    }
    // The separator is the text before the first ";"; a text without one, or
    // starting with one, is a single entry.
    const std::string_view all = text;
    const size_t first = all.find(';');
    SCA_Info info;
    const auto take = [this, &info](std::string_view entry) {
        ParseOneStatus(info, entry);
        if (info.iIndex <= 0) {
            return;
        }
        SetStatus2Array(info.iIndex, info.eStatus);
        if (BeAddStatus2List(info.eStatus)) {
            Add2List(info);
            SCA_INFO("[SCA] Add ScaInfo: index[%d] status[%d] display[%s] uri[%s]\n", info.iIndex, info.eStatus,
                     info.strDisplayName.c_str(), info.strURI.c_str());
        }
    };
    if (first == std::string_view::npos || first == 0) {
        take(all);
    } else {
        const std::string_view separator = all.substr(0, first);
        size_t start = first + 1;
        while (start < all.size()) {
            const size_t next = all.find(separator, start);
            if (next == std::string_view::npos) {
                take(all.substr(start));
                break;
            }
            take(all.substr(start, next - start));
            start = next + 1;
        }
    }
    UpDateLightInfo();
    CSCAManager::GetInstance().FlashShowMenu(m_iLineId);
}

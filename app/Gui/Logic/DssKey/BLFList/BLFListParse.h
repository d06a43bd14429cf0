// The parse of one BLF-list NOTIFY body: the resource list naming the
// monitored extensions (application/rlmi+xml) and the dialog-info documents
// of the extensions whose calls changed (application/dialog-info+xml), turned
// into one BLF_DATE entry per monitored extension plus one per further party.
//
// The body comes from the network through the SIP user agent: it is read as
// untrusted text, never past its length, and a body that does not parse gives
// fewer entries, never a crash.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "KRList.h"
#include "_chString.h"

namespace pugi {
class xml_document;
class xml_node;
}

// One entry of the parsed list; made on the heap and owned by the list.
struct BLF_DATE {
    std::string strName;        // display name of the resource ("BLF List" when none): the key label
    std::string strUser;        // user part of the resource URI: the key value
    std::string strExtension;   // text after "ext=" in a further local identity: the pickup value
    char cStatus = 3;           // state code; 3 when no dialog was seen
    std::string strRemoteName;  // display name of the dialog's other party
    std::string strRemoteUser;  // user part of the other party's URI
    int iVersion = -1;          // the dialog-info document's version; -1 when none set it
};

// The namespace URI of the call-park extension of dialog-info documents.
extern const char* const BLF_CALLPARK_NAMESPACE;

class CBLFListParse {
public:
    typedef QEL_StringHelper::chReferenceStringT<char> String;
    typedef KRList<BLF_DATE*>::_inner_node* Position;

    CBLFListParse();
    ~CBLFListParse();
    CBLFListParse(const CBLFListParse&) = delete;
    CBLFListParse& operator=(const CBLFListParse&) = delete;

    // 1 when a resource list was found and loaded whole (whatever it held),
    // 0 otherwise: a list document that does not load cleanly, or whose root
    // is not "list", is no resource list. The text ends at its terminator.
    int Parse(const char* body);
    // The same for a body of the given length (bytes past it are never read;
    // zero bytes inside are text like any other).
    int Parse(const char* body, size_t length);

    // The two document readers.
    void ParseList(pugi::xml_node* list);
    void ParseStatus(pugi::xml_node* dialogInfo);

    // The state code of a dialog's state text and direction.
    int Translate(const String& state, const String& direction);
    // The strongest state of all entries of that user (3 when none).
    char GetStatus(const String& user);
    // The first entry of that user, or the list's end.
    Position GetElement(const String& user);
    Position End() { return m_listData.end(); }
    // The i-th entry, or null.
    BLF_DATE* GetInfo(int i);
    int GetListSize() const { return static_cast<int>(m_vecIndex.size()); }
    int IfFullList() const { return bFullList; }
    // Deletes every entry and empties the list.
    void Release();

private:
    // Translate and GetElement without the string copies.
    static int TranslateState(const char* state, const char* direction);
    Position FirstOf(const std::string& user);
    // Whether "BLFListVersionActive" is 1, read again when the store changed.
    bool VersionActive();
    bool Append(BLF_DATE* entry);
    // Multipart reading: true when the body is a multipart body holding a
    // resource list (the result is then in this object).
    bool ParseMultipart(const char* body, size_t length);
    // The plain text cut: finds the documents by their content types and
    // declarations, as servers without proper multipart bodies send them.
    int ParseByText(const char* body, size_t length);
    // True when the text is a list document that loads whole (then read).
    bool LoadList(const char* text, size_t length);
    // Loads a dialog-info document into doc (one document serves every part
    // of a body) and reads it.
    void LoadStatus(pugi::xml_document& doc, const char* text, size_t length);

    KRList<BLF_DATE*> m_listData;
    // Index of the same entries, for positional reads.
    std::vector<BLF_DATE*> m_vecIndex;
    // The first entry of each user.
    std::unordered_map<std::string, Position> m_mapFirst;
    int bFullList;
    unsigned long m_uVersionStamp;  // configuration stamp of m_bVersionActive; 0: not read
    bool m_bVersionActive;
};

// The resource-list document inside a body cut as plain text: its start (the
// "<?xml" after "application/rlmi+xml"), or null. end points behind "</list>"
// and saved holds the byte found there (0 at the body's end).
const char* GetListXML(const char* body, const char*& end, char& saved);
// The same, bounded by the body's length.
const char* GetListXML(const char* body, size_t length, const char*& end, char& saved);

// The user part of a "sip:" or "sips:" URI (to the first at sign, or to the
// end); empty when the text is not such a URI with a user part. Kept whole.
std::string BLFList_UserPart(const char* uri);

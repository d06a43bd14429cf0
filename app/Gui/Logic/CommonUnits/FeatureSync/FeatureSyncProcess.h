// Process objects of the server feature synchronisation: each builds the
// outgoing CSTA document of one feature and applies one event element that the
// server pushed, handing the result to the forward and DND logic or to the
// call center.
#pragma once

#include <pugixml.hpp>

#include <string>

#include "FWD_DND/fwd_dnd_api.h"

namespace NS_CU {

// Namespace of the CSTA XML documents (ECMA-323, edition 3).
extern const char* const kCstaNamespace;

// Largest outgoing text, declaration included.
enum { FEATURE_SYNC_MAX_TEXT = 204800 };

class CSyncProcessBase {
public:
    CSyncProcessBase() = default;
    CSyncProcessBase(const CSyncProcessBase&) = delete;
    CSyncProcessBase& operator=(const CSyncProcessBase&) = delete;
    virtual ~CSyncProcessBase() = default;

    // Applies one pushed element for the line; true when it was applied.
    virtual bool ProcessXmlInfo(pugi::xml_node node, int accountId) = 0;
    // Adds the outgoing content for the line stored by GetXmlSyncData; true
    // when the document is complete.
    virtual bool AddSyncDataToXml(pugi::xml_document& doc) const = 0;

    void SetSyncType(int type);
    int GetSyncType() const { return m_iSyncType; }
    int GetAccountId() const { return m_iAccountId; }

    // The outgoing document for the line as one line of text: the XML
    // declaration directly followed by the elements, no line breaks. Empty
    // when the content could not be built or is too long.
    std::string GetXmlSyncData(int accountId);

    // Text of the first child element of that name ("" for a null node or no
    // such child).
    static std::string GetChildElementContent(pugi::xml_node node, const char* name);
    // The same, written into out only when the child exists; the result is a
    // copy of out.
    static std::string GetChildElementContent(pugi::xml_node node, const char* name, std::string& out);

protected:
    int m_iAccountId = -1;
    int m_iSyncType = 0;
};

class CSyncDndProcess : public CSyncProcessBase {
public:
    CSyncDndProcess();
    bool ProcessXmlInfo(pugi::xml_node node, int accountId) override;
    bool AddSyncDataToXml(pugi::xml_document& doc) const override;
    bool isDndForbidden() const;
};

class CSyncForwardProcess : public CSyncProcessBase {
public:
    explicit CSyncForwardProcess(unsigned kind = FWD_TYPE_ALWAYS);
    bool ProcessXmlInfo(pugi::xml_node node, int accountId) override;
    bool AddSyncDataToXml(pugi::xml_document& doc) const override;
    virtual void SetForwardType(unsigned kind);
    virtual unsigned GetForwardType() const;

private:
    // "forwardImmediate", "forwardBusy", "forwardNoAns"; "" for another kind.
    const char* MyGetForwardTypeByEnum(unsigned kind) const;
    bool MyGetForwardTypeFromXml(pugi::xml_node node, unsigned* kind);
    bool MyGetForwardStatusFromXml(pugi::xml_node node, bool* on);
    bool MyGetForwardTimeFromXml(pugi::xml_node node, int* ringCount);
    bool MyIsForwardForbidden() const;

    unsigned m_uForwardType;
};

class CSyncForwardAlwaysProcess : public CSyncForwardProcess {
public:
    CSyncForwardAlwaysProcess();
};

class CSyncForwardBusyProcess : public CSyncForwardProcess {
public:
    CSyncForwardBusyProcess();
};

class CSyncForwardNoAnswerProcess : public CSyncForwardProcess {
public:
    CSyncForwardNoAnswerProcess();
};

// Call-center agent events; sends nothing.
class CSyncAcdProcess : public CSyncProcessBase {
public:
    bool ProcessXmlInfo(pugi::xml_node node, int accountId) override;
    bool AddSyncDataToXml(pugi::xml_document& doc) const override;
};

// 2 and 4 stay, every other kind becomes always (1).
ForwardType TransForwardType(unsigned kind);

// Turns UTF-8 text into ISO-8859-1 bytes: characters above U+00FF become
// character references ("&#x4E32;"), and each byte of a broken UTF-8 sequence
// becomes "&#xFFFD;". Only for text where references are allowed (element
// text and attribute values of a printed document).
std::string Utf8ToLatin1Xml(const std::string& text);

}  // namespace NS_CU

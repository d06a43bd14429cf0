// The commands of the anywhere locations: one XSI request each. A command
// says which URL suffix and method its request uses, writes the request body
// and reads the answer. The list "BroadWorksAnywhere" is at
// "services/BroadWorksAnywhere", one location "BroadWorksAnywhereLocation" at
// "services/BroadWorksAnywhere/Location/<number>".
//
// Trust: numbers become one path segment each, percent-encoded ("+" kept),
// so a number can never name another resource. Answers are data only: files
// over kMaxAnswerSize bytes are not read, and a list keeps at most
// kMaxLocations locations.
#pragma once

#include <pugixml.hpp>
#include <string>

#include "AnyWhere/AnywhereTypes.h"

class IAnywhereCmdParser {
public:
    enum EActionMethod {
        EAM_NONE = 0,
        EAM_POST = 1,
        EAM_GET = 2,
        EAM_PUT = 3,
        EAM_DELETE = 4,
    };
    enum { kMaxAnswerSize = 256 * 1024, kMaxLocations = 1000 };

    IAnywhereCmdParser() : m_eActionMethod(EAM_NONE), m_strCharset("UTF-8"), m_nActionType(0) {}
    virtual ~IAnywhereCmdParser() = default;

    // The part of the URL behind the line's base URL.
    virtual std::string GetURISuffix() const = 0;
    // Reads the answer file into the command; true when an answer was read.
    virtual bool ParseReponseCmd(const std::string& strPath) = 0;
    // Writes the request body; true when a file was written.
    virtual bool SaveRequestCmdToFile(const std::string& strPath) = 0;

    EActionMethod GetActionMethod() const { return m_eActionMethod; }
    void SetActionMethod(EActionMethod eMethod) { m_eActionMethod = eMethod; }
    std::string GetCharset() const { return m_strCharset; }
    void SetCharset(const std::string& strCharset) { m_strCharset = strCharset; }
    int GetActionType() const { return m_nActionType; }
    void SetActionType(int nType) { m_nActionType = nType; }

    // A number as the last segment of a URL path: percent-encoded, "+" kept.
    static std::string EncodeNumber(const std::string& strNumber);
    // False for a number that cannot stand as a segment of its own (empty,
    // "." or ".."): it would name the list or a parent resource.
    static bool IsUsableNumber(const std::string& strNumber);

protected:
    // Loads an answer file (a device path) with the answer parse options;
    // false when it is missing, too large or not a document.
    static bool LoadAnswer(pugi::xml_document& doc, const char* lpszPath);
    // Saves the document with one tab per level.
    static bool SaveDocument(const pugi::xml_document& doc, const std::string& strPath);
    // The declaration with the command's charset and the root element.
    pugi::xml_node BeginDocument(pugi::xml_document& doc, const char* lpszRoot) const;

    EActionMethod m_eActionMethod;
    std::string m_strCharset;
    int m_nActionType;
};

// The list of locations (GET reads it; GET or PUT write the list document).
class CAnywhereLocationsCmdParser : public IAnywhereCmdParser {
public:
    explicit CAnywhereLocationsCmdParser(EActionMethod eMethod);

    std::string GetURISuffix() const override;
    bool ParseReponseCmd(const std::string& strPath) override;
    bool SaveRequestCmdToFile(const std::string& strPath) override;

    void GetLocationArray(SAYWLocationArray& out) const { out = m_arrLocations; }
    void SetLocationArray(const SAYWLocationArray& locations) { m_arrLocations = locations; }
    // Loads the file and reads the list; false for no path or a file that
    // does not load (the list then stays as it was).
    bool ParseGetResponseCmdFile(const char* lpszPath);
    // Reads the list from text; text that does not load reads as a document
    // without a root.
    bool ParseGetResponseCmd(const char* lpszText);
    void genXmImpl(pugi::xml_document& doc) const;
    bool parseImpl(pugi::xml_document& doc);

private:
    SAYWLocationArray m_arrLocations;
};

// Adds one location (POST of the single-location document).
class CAnywhereAddLocationCmdParser : public IAnywhereCmdParser {
public:
    CAnywhereAddLocationCmdParser();

    std::string GetURISuffix() const override;
    bool ParseReponseCmd(const std::string& strPath) override;
    bool SaveRequestCmdToFile(const std::string& strPath) override;

    void GetLocationData(SAYWLocation& out) const { out = m_location; }
    void SetLocationData(const SAYWLocation& location) { m_location = location; }
    void genXmImpl(pugi::xml_document& doc) const;
    bool parseXmlImpl(pugi::xml_document& doc);

protected:
    SAYWLocation m_location;
};

// One location named by its key number: read (GET), changed (PUT) or
// deleted (DELETE).
class CAnywhereModifyLoactionCmdParser : public CAnywhereAddLocationCmdParser {
public:
    explicit CAnywhereModifyLoactionCmdParser(EActionMethod eMethod);

    std::string GetURISuffix() const override;
    bool ParseReponseCmd(const std::string& strPath) override;
    bool SaveRequestCmdToFile(const std::string& strPath) override;

    void SetLocationData(const std::string& strKeyNumber, const SAYWLocation& location);
    const std::string& GetKeyNumber() const { return m_strKeyNumber; }

private:
    std::string m_strKeyNumber;
};

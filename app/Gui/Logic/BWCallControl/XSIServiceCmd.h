// What the XSI commands of the call services share: the URL suffix
// "services/<service name>", the parse step each of them calls from its
// answer, and the reading and writing of their XML documents.
//
// Trust: an answer is data only. Files over kMaxAnswerSize bytes are not
// parsed (no service document comes near it).
#pragma once

#include <pugixml.hpp>

#include "XSIActionHelper/XSIActionCmdBase.h"
#include "XSIActionHelper/XsiNamespaces.h"

class CXSIServiceCmd : public CXSIActionCmdBase {
public:
    enum { kMaxAnswerSize = 32 * 1024 };

    String GetURISuffix() override;
    // Reads the answer (or the body sent, after a PUT) into the command.
    virtual bool ParseReponseCmdFromFile(const char* lpszPath) = 0;

protected:
    // Loads a file with the parse options of every service answer (the
    // default set, attribute whitespace normalised, encoding detected); a
    // failure is logged with the format (its one number: the status).
    static bool LoadAnswer(pugi::xml_document& doc, const char* lpszPath, const char* lpszErrorFormat);
    // A declaration with the command's charset and the root element with the
    // XSI namespace.
    pugi::xml_node BeginRequest(pugi::xml_document& doc, const char* lpszRoot) const;
    // Saves indented by tabs. A body declared "ISO-8859-1" is written in
    // Latin-1 (characters beyond it become "?"), any other in UTF-8. False
    // when the file was not written.
    bool SaveRequest(const pugi::xml_document& doc, const char* lpszPath) const;
    // The empty element with xs:nil="true".
    static void SetNil(pugi::xml_node node);
    static const char* BoolText(bool bValue) { return bValue ? "true" : "false"; }
};

/*
 * Builds the XML bodies and loads the XML answers of commands that each work on one named service.
 * A derived command starts a body with BeginRequest, fills the returned root and writes it with
 * SaveRequest; LoadAnswer hands it a parsed document to read from.
 */
#include "BWCallControl/XSIServiceCmd.h"

#include <strings.h>
#include <sys/stat.h>

#include "BWCallControl/callservices_log.h"
#include "qel/paths.h"

CXSIActionCmdBase::String CXSIServiceCmd::GetURISuffix()
{
    return String("services/") + m_strServiceName;
}

bool CXSIServiceCmd::LoadAnswer(pugi::xml_document& doc, const char* lpszPath, const char* lpszErrorFormat)
{
    const std::string path = platform::devicePath(lpszPath != nullptr ? lpszPath : "");
    pugi::xml_parse_result result;
    struct stat st;
    // When stat fails the load still runs, so a missing file is reported with the parser's own
    // status. An oversize file is given status_io_error, so both cases end in the one log line
    // below. A file of exactly 32768 bytes is still parsed.
    if (stat(path.c_str(), &st) == 0 && st.st_size > kMaxAnswerSize) {
        CS_INFO("answer of %lld bytes not read\n", static_cast<long long>(st.st_size));
        result.status = pugi::status_io_error;
    } else {
        result = doc.load_file(path.c_str(), pugi::parse_default | pugi::parse_wnorm_attribute, pugi::encoding_auto);
    }
    if (!result) {
        app_log(CALLSERVICES_LOG_MODULE, APP_LOG_INFO, lpszErrorFormat, static_cast<int>(result.status));
        return false;
    }
    return true;
}

// The returned root is a handle into doc and stays usable only while doc lives.
pugi::xml_node CXSIServiceCmd::BeginRequest(pugi::xml_document& doc, const char* lpszRoot) const
{
    pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = GetCharset();
    pugi::xml_node root = doc.append_child(lpszRoot);
    root.append_attribute("xmlns") = kszXsiNamespace;
    return root;
}

bool CXSIServiceCmd::SaveRequest(const pugi::xml_document& doc, const char* lpszPath) const
{
    // The bytes written must match the charset BeginRequest declared, so both take it from
    // GetCharset.
    const pugi::xml_encoding encoding =
        strcasecmp(GetCharset(), "ISO-8859-1") == 0 ? pugi::encoding_latin1 : pugi::encoding_utf8;
    return doc.save_file(platform::devicePath(lpszPath != nullptr ? lpszPath : "").c_str(), "\t",
                         pugi::format_indent, encoding);
}

void CXSIServiceCmd::SetNil(pugi::xml_node node)
{
    node.append_attribute("xs:nil") = "true";
    node.append_attribute("xmlns:xs") = kszXmlSchemaInstanceNamespace;
}

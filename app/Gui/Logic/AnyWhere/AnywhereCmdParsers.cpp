/*
 * Turns anywhere locations into XML request bodies and reads XML answers back into them, using
 * pugixml. A caller sets the method and data on a command, takes its URL suffix, lets
 * SaveRequestCmdToFile build and save the document, and later passes the answer file to
 * ParseReponseCmd. The base class handles files and the XML declaration, while the commands supply
 * the elements. Request and answer share one member, the list or the single location, so an answer
 * that is read replaces the data set for the request.
 */
#include "AnyWhere/AnywhereCmdParsers.h"

#include <sys/stat.h>

#include <cstring>

#include "AnyWhere/anywhere_log.h"
#include "XSIActionHelper/XsiNamespaces.h"
#include "common/commonapi.h"
#include "qel/misc.h"
#include "qel/paths.h"

namespace {

const char* const kszListRoot = "BroadWorksAnywhere";
const char* const kszLocationRoot = "BroadWorksAnywhereLocation";
const char* const kszListSuffix = "services/BroadWorksAnywhere";
const char* const kszLocationSuffix = "services/BroadWorksAnywhere/Location/";
// Default parse options with attribute whitespace normalised.
const unsigned int kAnswerParseOptions = 0xF4;

const char* BoolText(bool bValue)
{
    return bValue ? "true" : "false";
}

bool IsTrue(const pugi::xml_node& node)
{
    // The match is exact: "TRUE", "1" or " true" count as false. pugixml gives an empty string for
    // a missing element, so absence also reads as false and callers need no null check.
    return strcmp(node.text().get(), "true") == 0;
}

// The text, or nothing when it is empty; the empty element with xs:nil for
// a change, which clears the value on the server.
void AppendOptional(pugi::xml_node parent, const char* lpszName, const std::string& strValue, bool bNilWhenEmpty)
{
    if (!strValue.empty()) {
        parent.append_child(lpszName).text() = strValue.c_str();
    } else if (bNilWhenEmpty) {
        pugi::xml_node node = parent.append_child(lpszName);
        node.append_attribute("xs:nil") = "true";
        // The xs prefix is declared on the element itself, because BeginDocument declares only the
        // default namespace on the root.
        node.append_attribute("xmlns:xs") = kszXmlSchemaInstanceNamespace;
    }
}

}  // namespace

// ---------------------------------------------------------------- base

std::string IAnywhereCmdParser::EncodeNumber(const std::string& strNumber)
{
    return CommonAPI_PercentEncode(strNumber, "+");
}

bool IAnywhereCmdParser::IsUsableNumber(const std::string& strNumber)
{
    // Dots are unreserved characters in a URL, so percent-encoding is no help against "." and
    // ".."; they have to be refused. GetURISuffix does not call this check, so it belongs before
    // the request is built.
    return !strNumber.empty() && strNumber != "." && strNumber != "..";
}

bool IAnywhereCmdParser::LoadAnswer(pugi::xml_document& doc, const char* lpszPath)
{
    if (lpszPath == nullptr) {
        return false;
    }
    const std::string path = platform::devicePath(lpszPath);
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        return false;
    }
    // Checked before loading, so an oversized answer is not parsed into memory. Exactly 262144
    // bytes still pass, 262145 do not.
    if (st.st_size > kMaxAnswerSize) {
        AYW_WARN("anywhere answer of %lld bytes not read\n", static_cast<long long>(st.st_size));
        return false;
    }
    const pugi::xml_parse_result result = doc.load_file(path.c_str(), kAnswerParseOptions, pugi::encoding_auto);
    if (!result) {
        AYW_INFO("anywhere answer does not load: status[%d]\n", static_cast<int>(result.status));
        return false;
    }
    return true;
}

bool IAnywhereCmdParser::SaveDocument(const pugi::xml_document& doc, const std::string& strPath)
{
    return doc.save_file(platform::devicePath(strPath).c_str(), "\t", pugi::format_indent);
}

pugi::xml_node IAnywhereCmdParser::BeginDocument(pugi::xml_document& doc, const char* lpszRoot) const
{
    // With a declaration node in the tree, pugixml does not add its default one when saving. The
    // charset goes only into this text; SaveDocument names no encoding, so the bytes written are
    // UTF-8.
    pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = m_strCharset.c_str();
    pugi::xml_node root = doc.append_child(lpszRoot);
    root.append_attribute("xmlns") = kszXsiNamespace;
    return root;
}

// ---------------------------------------------------------------- list

CAnywhereLocationsCmdParser::CAnywhereLocationsCmdParser(EActionMethod eMethod)
{
    m_eActionMethod = eMethod;
}

std::string CAnywhereLocationsCmdParser::GetURISuffix() const
{
    return kszListSuffix;
}

bool CAnywhereLocationsCmdParser::ParseReponseCmd(const std::string& strPath)
{
    if (m_eActionMethod != EAM_GET) {
        return false;
    }
    return ParseGetResponseCmdFile(strPath.c_str());
}

bool CAnywhereLocationsCmdParser::SaveRequestCmdToFile(const std::string& strPath)
{
    if (m_eActionMethod != EAM_GET && m_eActionMethod != EAM_PUT) {
        return false;
    }
    pugi::xml_document doc;
    genXmImpl(doc);
    return SaveDocument(doc, strPath);
}

bool CAnywhereLocationsCmdParser::ParseGetResponseCmdFile(const char* lpszPath)
{
    pugi::xml_document doc;
    if (!LoadAnswer(doc, lpszPath)) {
        return false;
    }
    return parseImpl(doc);
}

bool CAnywhereLocationsCmdParser::ParseGetResponseCmd(const char* lpszText)
{
    pugi::xml_document doc;
    if (lpszText == nullptr || !doc.load_string(lpszText, kAnswerParseOptions)) {
        // A failed load can leave a partly parsed tree. Emptying it makes parseImpl find no root,
        // so the list is cleared and the result is false, whereas a file that fails to load
        // returns before parseImpl and keeps the old list.
        doc.reset();
    }
    return parseImpl(doc);
}

void CAnywhereLocationsCmdParser::genXmImpl(pugi::xml_document& doc) const
{
    pugi::xml_node root = BeginDocument(doc, kszListRoot);
    root.append_child("alertAllLocationsForClickToDialCalls").text() =
        BoolText(m_arrLocations.m_bAlertAllLocationsForClickToDialCalls);
    pugi::xml_node locations = root.append_child("locations");
    for (const SAYWLocation& location : m_arrLocations) {
        pugi::xml_node node = locations.append_child("location");
        pugi::xml_node number = node.append_child("phoneNumber");
        number.append_attribute("countryCode") = location.m_strCountryCode.c_str();
        number.text() = location.m_strPhoneNumber.c_str();
        node.append_child("active").text() = BoolText(location.m_bActive);
        pugi::xml_node description = node.append_child("description");
        // The description element is written even when there is no text, unlike in the
        // single-location document, where AppendOptional leaves it out or marks it nil. The guard
        // only avoids an empty text node.
        if (!location.m_strDescription.empty()) {
            description.text() = location.m_strDescription.c_str();
        }
        node.append_child("criteriaActivations");
    }
}

bool CAnywhereLocationsCmdParser::parseImpl(pugi::xml_document& doc)
{
    m_arrLocations.clear();
    // pugixml compares whole element names and does not resolve namespaces, so a root written with
    // a prefix would not match.
    pugi::xml_node root = doc.child(kszListRoot);
    if (!root) {
        return false;
    }
    pugi::xml_node alert = root.child("alertAllLocationsForClickToDialCalls");
    if (alert) {
        m_arrLocations.m_bAlertAllLocationsForClickToDialCalls = IsTrue(alert);
    }
    pugi::xml_node locations = root.child("locations");
    if (!locations) {
        // A missing "locations" element is a failure, though the alert flag read above is already
        // stored. An empty element is a valid answer and gives true with no locations.
        return false;
    }
    size_t skipped = 0;
    for (pugi::xml_node node = locations.child("location"); node; node = node.next_sibling("location")) {
        if (m_arrLocations.size() >= kMaxLocations) {
            // The loop goes on counting instead of stopping, so the warning can give the full
            // number: 1003 locations keep the first 1000 and report 3 dropped. The result is still
            // true.
            ++skipped;
            continue;
        }
        SAYWLocation location;
        location.m_strLocationUri = node.child("locationUri").text().get();
        location.m_strPhoneNumber = node.child("phoneNumber").text().get();
        location.m_strDescription = node.child("description").text().get();
        location.m_bActive = IsTrue(node.child("active"));
        m_arrLocations.m_vecLocations.push_back(location);
    }
    if (skipped > 0) {
        AYW_WARN("anywhere list: %zu locations beyond %d dropped\n", skipped, static_cast<int>(kMaxLocations));
    }
    AYW_INFO("anywhere list: %zu locations\n", m_arrLocations.size());
    return true;
}

// ---------------------------------------------------------------- add

CAnywhereAddLocationCmdParser::CAnywhereAddLocationCmdParser()
{
    m_eActionMethod = EAM_POST;
}

std::string CAnywhereAddLocationCmdParser::GetURISuffix() const
{
    return kszLocationSuffix + EncodeNumber(m_location.m_strPhoneNumber);
}

bool CAnywhereAddLocationCmdParser::ParseReponseCmd(const std::string&)
{
    // The answer to an add is not read, so false here says nothing about whether the server
    // accepted the location.
    return false;
}

bool CAnywhereAddLocationCmdParser::SaveRequestCmdToFile(const std::string& strPath)
{
    pugi::xml_document doc;
    genXmImpl(doc);
    return SaveDocument(doc, strPath);
}

void CAnywhereAddLocationCmdParser::genXmImpl(pugi::xml_document& doc) const
{
    // A change (type 4) clears an empty value on the server; an add leaves
    // it out.
    const bool nil = m_nActionType == 4;
    pugi::xml_node root = BeginDocument(doc, kszLocationRoot);
    root.append_child("phoneNumber").text() = m_location.m_strPhoneNumber.c_str();
    // Only the action type decides between nil and omission, not the method: an empty description
    // gives a nil element with type 4 and no element with the default 0. A PUT that should clear
    // values therefore needs SetActionType(4) before the body is saved.
    AppendOptional(root, "description", m_location.m_strDescription, nil);
    root.append_child("active").text() = BoolText(m_location.m_bActive);
    AppendOptional(root, "outboundAlternateNumber", m_location.m_strOutboundAlternateNumber, nil);
    root.append_child("broadworksCallControl").text() = BoolText(m_location.m_bBroadworksCallControl);
    root.append_child("useDiversionInhibitor").text() = BoolText(m_location.m_bUseDiversionInhibitor);
    root.append_child("answerConfirmationRequired").text() = BoolText(m_location.m_bAnswerConfirmationRequired);
}

bool CAnywhereAddLocationCmdParser::parseXmlImpl(pugi::xml_document& doc)
{
    m_location.clear();
    pugi::xml_node root = doc.child(kszLocationRoot);
    if (!root) {
        return false;
    }
    // Only the root is required. Missing elements, and nil ones, read as empty strings or false,
    // and the result is still true.
    m_location.m_strPhoneNumber = root.child("phoneNumber").text().get();
    m_location.m_strDescription = root.child("description").text().get();
    m_location.m_bActive = IsTrue(root.child("active"));
    m_location.m_strOutboundAlternateNumber = root.child("outboundAlternateNumber").text().get();
    m_location.m_bBroadworksCallControl = IsTrue(root.child("broadworksCallControl"));
    m_location.m_bUseDiversionInhibitor = IsTrue(root.child("useDiversionInhibitor"));
    m_location.m_bAnswerConfirmationRequired = IsTrue(root.child("answerConfirmationRequired"));
    return true;
}

// ---------------------------------------------------------------- one location

CAnywhereModifyLoactionCmdParser::CAnywhereModifyLoactionCmdParser(EActionMethod eMethod)
{
    // Replaces the POST that the base constructor has just set.
    SetActionMethod(eMethod);
}

std::string CAnywhereModifyLoactionCmdParser::GetURISuffix() const
{
    // The URL takes the key number, not the number in the location data, which allows a location
    // to be renumbered: with key "100" and new number "200", the PUT goes to ".../Location/100"
    // and its body carries 200.
    return kszLocationSuffix + EncodeNumber(m_strKeyNumber);
}

bool CAnywhereModifyLoactionCmdParser::ParseReponseCmd(const std::string& strPath)
{
    if (m_eActionMethod != EAM_GET) {
        return false;
    }
    pugi::xml_document doc;
    if (!QEL_MiscHelper::pathFileExist(strPath) || !LoadAnswer(doc, strPath.c_str())) {
        return false;
    }
    const bool parsed = parseXmlImpl(doc);
    // After a read the key follows the number in the answer, so a later change or delete on this
    // command addresses the location as the server spells it.
    m_strKeyNumber = m_location.m_strPhoneNumber;
    return parsed;
}

bool CAnywhereModifyLoactionCmdParser::SaveRequestCmdToFile(const std::string& strPath)
{
    if (m_eActionMethod != EAM_PUT) {
        // GET and DELETE carry no body here, so for them false means that no file was written, not
        // that saving failed.
        return false;
    }
    return CAnywhereAddLocationCmdParser::SaveRequestCmdToFile(strPath);
}

void CAnywhereModifyLoactionCmdParser::SetLocationData(const std::string& strKeyNumber, const SAYWLocation& location)
{
    // Key and data are set together because the URL uses one and the body the other. This overload
    // hides the base class's one-argument version for callers using this type.
    m_strKeyNumber = strKeyNumber;
    m_location = location;
}

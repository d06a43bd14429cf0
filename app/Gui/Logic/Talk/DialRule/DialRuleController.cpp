// Dial rules over the rule files and the area-code settings.
#include "Talk/DialRule/DialRuleController.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <sstream>

#include "Talk/Common/CommonFunctions.h"
#include "common/regExp.h"
#include "config/configParser.h"
#include "qel/misc.h"
#include "qel/paths.h"
#include "qel/trace.h"

namespace {

// Keeps three lists of number patterns, read from XML files, and one area code, read from the
// configuration, and applies them to dialled numbers. Loading a kind first frees what was held,
// then rewrites each pattern as a regular expression, so the lookups match against text that is
// ready to use. Lookups take an account id counted from 0, while rules are bound to line numbers
// counted from 1, hence the accountId + 1 throughout. Until LoadDialRule has run, the lists are
// empty and no number matches.
const int kLogModule = 3;
const char kDialPlanFile[] = "/config/data/DialPlan.xml";
const char kDialNowFile[] = "/config/data/DialNow.xml";
const char kDialBlockFile[] = "/config/data/DialBlock.xml";
const size_t kReplaceBufferSize = 1024;

std::string lowered(const char* text)
{
    std::string s = text != nullptr ? text : "";
    // The lambda takes unsigned char because tolower is undefined for negative values, which a
    // plain char above 0x7f can have.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(tolower(c)); });
    return s;
}

// Writes the file anew holding only its empty root element. Its loader writes
// it so again whenever it is missing or unreadable, so the write need not
// wait for the disk (start-up makes all three on a new phone).
void writeEmptyRuleFile(const char* path, const char* root)
{
    pugi::xml_document doc;
    doc.append_child(root);
    std::ostringstream out;
    doc.save(out, "\t");
    platform::makeParentDirs(platform::devicePath(path));
    if (!platform::writeFileAtomic(path, out.str(), platform::Durability::kUnsynced)) {
        app_log(kLogModule, APP_LOG_WARNING, "[DialRule] cannot write %s\n", path);
    }
}

}  // namespace

// The one instance is built at the first call and destroyed at program exit, so callers must not
// delete the pointer.
CDialRuleController* CDialRuleController::GetControllerInstance()
{
    static CDialRuleController controller;
    return &controller;
}

CDialRuleController::CDialRuleController() : m_iAreaCodeMinLen(0), m_iAreaCodeMaxLen(0) {}

CDialRuleController::~CDialRuleController()
{
    ReleaseDialRuleByType(DIAL_RULE_ALL);
}

bool CDialRuleController::LoadDialRule(DIAL_RULE kind)
{
    switch (kind) {
    case DIAL_RULE_ALL:
        LoadDialPlan();
        LoadDialNow();
        LoadAreaCode();
        LoadBlockOut();
        break;
    case DIAL_RULE_PLAN:
        LoadDialPlan();
        break;
    case DIAL_RULE_NOW:
        LoadDialNow();
        break;
    case DIAL_RULE_AREA_CODE:
        LoadAreaCode();
        break;
    case DIAL_RULE_BLOCK_OUT:
        LoadBlockOut();
        break;
    }
    return true;
}

// Releasing first makes a reload replace the rules instead of appending to them. MyLoadFile
// returns false for a missing file as well as for an unusable one; in both cases the list stays
// empty, an empty rule file is written, and the load still reports true.
bool CDialRuleController::LoadDialPlan()
{
    ReleaseDialRuleByType(DIAL_RULE_PLAN);
    if (!MyLoadFile(kDialPlanFile, "dialrule", false, "Prefix", "Replace", "LineID", m_listDialPlan)) {
        app_log(kLogModule, APP_LOG_INFO, "create new dialrule xml file\n");
        writeEmptyRuleFile(kDialPlanFile, "dialrule");
    }
    return true;
}

bool CDialRuleController::LoadDialNow()
{
    ReleaseDialRuleByType(DIAL_RULE_NOW);
    if (!MyLoadFile(kDialNowFile, "dialnow", false, "DialNowRule", nullptr, "LineID", m_listDialNow)) {
        app_log(kLogModule, APP_LOG_INFO, "create new dialnow xml file\n");
        writeEmptyRuleFile(kDialNowFile, "dialnow");
    }
    return true;
}

bool CDialRuleController::LoadBlockOut()
{
    ReleaseDialRuleByType(DIAL_RULE_BLOCK_OUT);
    if (!MyLoadFile(kDialBlockFile, "dialblock", true, "rule", nullptr, "lines", m_listBlockOut)) {
        app_log(kLogModule, APP_LOG_INFO, "create new dialblock xml file\n");
        writeEmptyRuleFile(kDialBlockFile, "dialblock");
    }
    return true;
}

bool CDialRuleController::LoadAreaCode()
{
    ReleaseDialRuleByType(DIAL_RULE_AREA_CODE);
    // Unlike the patterns of the rule files this text does not go through TransformString:
    // GetAreaCodeNumber puts it in front of the number literally.
    m_tAreaCode.m_strRule = configParser_GetConfigString("AreaCode");
    m_iAreaCodeMinLen = configParser_GetConfigInt("AreaCodeMinLen");
    m_iAreaCodeMaxLen = configParser_GetConfigInt("AreaCodeMaxLen");
    m_tAreaCode.SetLineId(configParser_GetConfigString("AreaCodeAccount"));
    return true;
}

// Appends a rule for each usable data element under the root. With rootExact false the root name
// is lowercased before the comparison, so root must be passed in lower case: "DialRule" is
// accepted for the dial plan, "DialBlock" is refused for the block list. A null replaceName means
// that rules of this kind have no replacement. One bad rule is skipped without failing the file.
bool CDialRuleController::MyLoadFile(const char* path, const char* root, bool rootExact, const char* patternName,
                                     const char* replaceName, const char* linesName, std::list<CRuleData*>& rules)
{
    if (!QEL_MiscHelper::pathFileExist(path)) {
        return false;
    }
    const std::string mapped = platform::devicePath(path);
    pugi::xml_document doc;
    // parse_wnorm_attribute trims attribute values and collapses inner white space, so a value of
    // blanks only arrives empty and its rule is dropped below.
    const pugi::xml_parse_result parsed =
        doc.load_file(mapped.c_str(), pugi::parse_default | pugi::parse_wnorm_attribute);
    // The default parse flags drop the XML declaration and comments, so the first child is the
    // root element even when those precede it.
    pugi::xml_node top = doc.first_child();
    const bool rootOk = parsed && top && (rootExact ? std::string(top.name()) == root : lowered(top.name()) == root);
    if (!rootOk) {
        // Kept for the user to look at; the rules start empty.
        const std::string bad = mapped + ".bad";
        if (std::rename(mapped.c_str(), bad.c_str()) == 0) {
            app_log(kLogModule, APP_LOG_WARNING, "[DialRule] %s is not a rule file (%s), kept as %s.bad\n", path,
                    parsed ? "wrong root" : parsed.description(), path);
        } else {
            app_log(kLogModule, APP_LOG_WARNING, "[DialRule] %s is not a rule file and cannot be kept\n", path);
        }
        return false;
    }
    for (pugi::xml_node node = top.first_child(); node; node = node.next_sibling()) {
        if (node.type() != pugi::node_element || lowered(node.name()) != "data") {
            continue;
        }
        std::string pattern = node.attribute(patternName).value();
        std::string replace = replaceName != nullptr ? node.attribute(replaceName).value() : "";
        if (pattern.empty() || (replaceName != nullptr && replace.empty())) {
            continue;
        }
        TransformString(pattern);
        // The empty text is only a probe: a mismatch is fine here, and just a negative result
        // marks the pattern as invalid. It runs after TransformString because the lookups use the
        // transformed pattern.
        if (regExp_IsMatchedExact(pattern.c_str(), "") < 0) {
            app_log(kLogModule, APP_LOG_WARNING, "[DialRule] rule [%s] of %s skipped: not a valid pattern\n",
                    pattern.c_str(), path);
            continue;
        }
        // The list owns the rule from push_back on; ReleaseListData deletes it.
        CRuleData* rule = new CRuleData;
        rule->m_strRule = pattern;
        rule->m_strReplace = replace;
        rule->SetLineId(node.attribute(linesName).value());
        rules.push_back(rule);
    }
    return true;
}

void CDialRuleController::UnLoadDialRule(DIAL_RULE kind)
{
    ReleaseDialRuleByType(kind);
}

void CDialRuleController::ReleaseDialRuleByType(DIAL_RULE kind)
{
    if (kind == DIAL_RULE_ALL || kind == DIAL_RULE_PLAN) {
        ReleaseListData(m_listDialPlan);
    }
    if (kind == DIAL_RULE_ALL || kind == DIAL_RULE_NOW) {
        ReleaseListData(m_listDialNow);
    }
    if (kind == DIAL_RULE_ALL || kind == DIAL_RULE_AREA_CODE) {
        // Zero limits also switch the area code off, since GetAreaCodeNumber refuses when either
        // is 0.
        m_tAreaCode.Clear();
        m_iAreaCodeMinLen = 0;
        m_iAreaCodeMaxLen = 0;
    }
    if (kind == DIAL_RULE_ALL || kind == DIAL_RULE_BLOCK_OUT) {
        ReleaseListData(m_listBlockOut);
    }
}

void CDialRuleController::ReleaseListData(std::list<CRuleData*>& rules)
{
    for (CRuleData* rule : rules) {
        delete rule;
    }
    rules.clear();
}

// The first rule in file order that fits both line and number decides; later ones are not tried.
// The result is true once a rule matched, even if the replacement failed, in which case out still
// equals number. When false is returned, out is a copy of number too.
bool CDialRuleController::GetReplaceNumber(const std::string& number, std::string& out, bool unused, int accountId)
{
    (void)unused;
    out = number;
    if (accountId == -1) {
        return false;
    }
    for (const CRuleData* rule : m_listDialPlan) {
        if (!rule->IsValidLineId(accountId + 1) ||
            regExp_IsMatchedExact(rule->m_strRule.c_str(), number.c_str()) != 0) {
            continue;
        }
        char buffer[kReplaceBufferSize];
        if (regExp_Replace(rule->m_strRule.c_str(), number.c_str(), rule->m_strReplace.c_str(), buffer,
                           sizeof(buffer)) == 0) {
            out = buffer;
        }
        // Numbers are logged through HidePSW because a dialled number may contain a password.
        app_log(kLogModule, APP_LOG_INFO, "Replace Dialnum  [%s]-->[%s]\n", HidePSW(number).c_str(),
                HidePSW(out).c_str());
        return true;
    }
    return false;
}

// Prefixes the area code when the number's length lies within the limits, both included. With code
// "010" and limits 7 and 8, "5551234" becomes "0105551234", while a six-digit number is returned
// unchanged with false. For an empty number or a negative account out is not written at all,
// unlike in GetReplaceNumber.
bool CDialRuleController::GetAreaCodeNumber(const std::string& number, std::string& out, int accountId)
{
    if (number.empty() || accountId < 0) {
        return false;
    }
    out = number;
    if (!m_tAreaCode.IsValidLineId(accountId + 1)) {
        return false;
    }
    const int length = static_cast<int>(number.size());
    if (m_tAreaCode.m_strRule.empty() || m_iAreaCodeMinLen == 0 || m_iAreaCodeMaxLen == 0 ||
        length < m_iAreaCodeMinLen || length > m_iAreaCodeMaxLen) {
        return false;
    }
    out = m_tAreaCode.m_strRule + number;
    app_log(kLogModule, APP_LOG_INFO, "Replace Dialarea code [%s]-->[%s]\n", HidePSW(number).c_str(),
            HidePSW(out).c_str());
    return true;
}

// Expects the line number already counted from 1. The line test comes first and spares the pattern
// match for rules of other lines.
bool CDialRuleController::MyMatches(const std::list<CRuleData*>& rules, const std::string& number, int lineNumber)
{
    for (const CRuleData* rule : rules) {
        if (rule->IsValidLineId(lineNumber) && regExp_IsMatchedExact(rule->m_strRule.c_str(), number.c_str()) == 0) {
            return true;
        }
    }
    return false;
}

bool CDialRuleController::IsDialNowNumber(const std::string& number, int accountId)
{
    if (accountId == -1) {
        return false;
    }
    return MyMatches(m_listDialNow, number, accountId + 1);
}

bool CDialRuleController::IsBlockOutNumber(const std::string& number, int accountId)
{
    if (number.empty()) {
        return false;
    }
    return MyMatches(m_listBlockOut, number, accountId + 1);
}

// Rewrites the rule notation as a regular expression: "x" stands for one character, "." for any
// run of them, and "*" for the star key itself. "9x." becomes "9..*" and "*5x" becomes "\*5.".
// Other characters pass unchanged, so further regular expression syntax in a rule stays in force.
void CDialRuleController::TransformString(std::string& text)
{
    std::string out;
    out.reserve(text.size() * 2);
    // A single pass into a separate string is needed: replacing in turn would expand the dot made
    // from an "x" again into ".*".
    for (char c : text) {
        if (c == '*') {
            out += "\\*";
        } else if (c == '.') {
            out += ".*";
        } else if (c == 'x') {
            out += '.';
        } else {
            out += c;
        }
    }
    text = out;
}

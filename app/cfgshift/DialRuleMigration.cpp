// Dial-plan and dial-now rules of the older firmware into the rule files of
// the dial rules, with the attribute names their reader reads.
#include "DataMigration.h"
#include "XmlHelpers.h"
#include "cfgshift.h"
#include "qel/trace.h"

namespace cfgshift {

namespace {

// Reads the "Data" children of an old rule file.
bool ReadRules(const char* path, const char* root, const char* ruleName, const char* replaceName,
               std::list<DialRuleItem>& rules)
{
    if (path == nullptr) {
        return false;
    }
    const std::string missing = "The file [" + std::string(path) + "] is not found !!";
    TiXmlDocument doc;
    const TiXmlElement* top = LoadOldDataFile(path, doc, root, missing.c_str(), "The file [%s] can't be loaded !");
    if (top == nullptr) {
        return false;
    }
    rules.clear();
    for (const TiXmlElement* data = top->FirstChildElement("Data"); data != nullptr;
         data = data->NextSiblingElement("Data")) {
        DialRuleItem rule;
        rule.rule = TinyXml_GetStringAttr(data, ruleName, "");
        rule.replace = replaceName != nullptr ? TinyXml_GetStringAttr(data, replaceName, "") : "";
        rule.lines = TinyXml_GetStringAttr(data, "Account", "");
        rules.push_back(rule);
    }
    return true;
}

// The rule reader takes the root in any letter case, "data" elements, and
// the pattern, replacement and line attributes named here.
bool WriteRules(const char* path, const char* root, const char* ruleName, const char* replaceName,
                const std::list<DialRuleItem>& rules)
{
    if (path == nullptr) {
        return false;
    }
    TiXmlDocument doc;
    TiXmlElement* top = new TiXmlElement(root);
    doc.LinkEndChild(top);
    for (const DialRuleItem& rule : rules) {
        TiXmlElement* node = new TiXmlElement("data");
        node->SetAttribute(ruleName, rule.rule);
        if (replaceName != nullptr) {
            node->SetAttribute(replaceName, rule.replace);
        }
        node->SetAttribute("LineID", rule.lines);
        top->LinkEndChild(node);
    }
    return SaveXmlFile(doc, path);
}

}  // namespace

bool GetV4XDialPlanData(const char* path, std::list<DialRuleItem>& rules)
{
    return ReadRules(path, "DialRule", "Prefix", "Replace", rules);
}

bool SaveV50DialPlan(const char* path, const std::list<DialRuleItem>& rules)
{
    return WriteRules(path, "dialRule", "Prefix", "Replace", rules);
}

bool GetV4XDialNowData(const char* path, std::list<DialRuleItem>& rules)
{
    return ReadRules(path, "DialNow", "DialNowRule", nullptr, rules);
}

bool SaveV50DialNow(const char* path, const std::list<DialRuleItem>& rules)
{
    return WriteRules(path, "dialNow", "DialNowRule", nullptr, rules);
}

bool DialPlanV4XToV50(const char* oldPath, const char* newPath)
{
    QEL_TraceHelper::chTraceStack trace("DialPlanV4XToV50");
    return TranslateWith(oldPath, newPath, GetV4XDialPlanData, SaveV50DialPlan);
}

bool DialNowV4XToV50(const char* oldPath, const char* newPath)
{
    QEL_TraceHelper::chTraceStack trace("DialNowV4XToV50");
    return TranslateWith(oldPath, newPath, GetV4XDialNowData, SaveV50DialNow);
}

}  // namespace cfgshift

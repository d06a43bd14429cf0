// TinyXML helpers of the migrations.
#include "XmlHelpers.h"

#include <cerrno>
#include <cstdio>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "cfgshift.h"
#include "qel/paths.h"
#include "qel/trace.h"

std::string TinyXml_GetStringAttr(const TiXmlElement* element, const char* name, const std::string& defaultValue)
{
    if (element == nullptr || name == nullptr) {
        return defaultValue;
    }
    const char* value = element->Attribute(name);
    return value != nullptr ? std::string(value) : defaultValue;
}

int TinyXml_GetIntAttr(const TiXmlElement* element, const char* name, int defaultValue)
{
    if (element == nullptr || name == nullptr) {
        return defaultValue;
    }
    const char* value = element->Attribute(name);
    if (value == nullptr) {
        return defaultValue;
    }
    errno = 0;
    const long long n = strtoll(value, nullptr, 10);
    if (n > INT_MAX) {
        return INT_MAX;
    }
    if (n < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(n);
}

std::string TinyXml_GetChildText(const TiXmlElement* element, const char* child)
{
    const TiXmlElement* node = element != nullptr ? element->FirstChildElement(child) : nullptr;
    const char* text = node != nullptr ? node->GetText() : nullptr;
    return text != nullptr ? std::string(text) : std::string();
}

namespace cfgshift {

XmlLoad LoadXmlFile(const std::string& path, TiXmlDocument& doc, std::string& error)
{
    std::string content;
    errno = 0;
    if (!platform::readFile(path, content)) {
        const int e = errno;
        error = e == ENOENT ? "missing" : strerror(e);
        return e == ENOENT ? kXmlMissing : kXmlUnreadable;
    }
    if (content.size() > kMaxXmlFileSize) {
        error = "larger than " + std::to_string(kMaxXmlFileSize) + " bytes";
        return kXmlDamaged;
    }
    if (content.find('\0') != std::string::npos) {
        error = "holds NUL bytes";
        return kXmlDamaged;
    }
    doc.Clear();
    doc.Parse(content.c_str(), nullptr, TIXML_ENCODING_UNKNOWN);
    if (doc.Error()) {
        error = doc.ErrorDesc() != nullptr ? doc.ErrorDesc() : "parse error";
        error += " (line " + std::to_string(doc.ErrorRow()) + ")";
        return kXmlDamaged;
    }
    return kXmlLoaded;
}

TiXmlElement* LoadOldDataFile(const char* path, TiXmlDocument& doc, const char* rootName, const char* missingTrace,
                              const char* damagedTrace)
{
    if (path == nullptr) {
        return nullptr;
    }
    std::string error;
    const XmlLoad loaded = LoadXmlFile(path, doc, error);
    if (loaded == kXmlMissing) {
        if (missingTrace != nullptr) {
            QEL_TraceHelper::qelTrace(2, "%s", missingTrace);
        }
        return nullptr;
    }
    if (loaded != kXmlLoaded) {
        char trace[1024];
        snprintf(trace, sizeof(trace), damagedTrace, path, error.c_str());
        QEL_TraceHelper::qelTrace(2, "%s", trace);
        app_log(kLogModule, APP_LOG_WARNING, "%s: %s, not migrated\n", path, error.c_str());
        NoteFault(kExitInputMissing);
        return nullptr;
    }
    TiXmlElement* root = doc.RootElement();
    if (rootName != nullptr && (root == nullptr || root->ValueStr() != rootName)) {
        app_log(kLogModule, APP_LOG_WARNING, "%s: no %s root, not migrated\n", path, rootName);
        NoteFault(kExitInputMissing);
        return nullptr;
    }
    return root;
}

bool SaveXmlFile(const TiXmlDocument& doc, const std::string& path)
{
    TiXmlPrinter printer;
    printer.SetIndent("\t");
    std::string text;
    const TiXmlNode* first = doc.FirstChild();
    if (first == nullptr || first->ToDeclaration() == nullptr) {
        text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    }
    doc.Accept(&printer);
    text += printer.Str();
    if (!platform::writeFileAtomic(path, text)) {
        app_log(kLogModule, APP_LOG_WARNING, "%s: cannot be written, the old file is kept\n", path.c_str());
        NoteFault(kExitWriteFailed);
        return false;
    }
    return true;
}

}  // namespace cfgshift

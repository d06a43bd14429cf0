// TinyXML helpers of the migrations: attribute readers with defaults, and
// documents read from and written to device paths.
#pragma once

#include <string>

#include <tinyxml.h>

#include "qel/paths.h"

// The attribute's text; defaultValue when the element or attribute is absent.
std::string TinyXml_GetStringAttr(const TiXmlElement* element, const char* name, const std::string& defaultValue);
// The attribute as a decimal number (text that is no number reads as 0, out
// of range is clamped); defaultValue when the element or attribute is absent.
int TinyXml_GetIntAttr(const TiXmlElement* element, const char* name, int defaultValue);
// The text of a child element; empty when the child or its text is missing.
std::string TinyXml_GetChildText(const TiXmlElement* element, const char* child);

namespace cfgshift {

enum XmlLoad { kXmlLoaded, kXmlMissing, kXmlUnreadable, kXmlDamaged };

// Files larger than this are not taken as data files of the phone.
const size_t kMaxXmlFileSize = 16 * 1024 * 1024;

// The checks of ParseXmlText before its parse: text is set to what the
// parser reads (content, or its conversion from ISO-8859-1 in converted).
XmlLoad CheckXmlText(const std::string& content, std::string& converted, const std::string*& text, std::string& error);
// Parses a document read as UTF-8: one that declares ISO-8859-1 (or an alias
// of it) is converted to UTF-8 first; one that declares another encoding, or
// whose bytes are not valid UTF-8, is refused (kXmlDamaged). error gets the
// reason of a failure.
XmlLoad ParseXmlText(const std::string& content, TiXmlDocument& doc, std::string& error);
// Reads a device path whole (kXmlLoaded), or says why it cannot (kXmlMissing,
// kXmlUnreadable, with the reason in error).
XmlLoad ReadXmlFile(const std::string& path, std::string& content, std::string& error);
// Loads a device path into doc (ParseXmlText); error gets the reason of a failure.
XmlLoad LoadXmlFile(const std::string& path, TiXmlDocument& doc, std::string& error);
// Loads an old data file of the migrations and finds its root element
// (rootName; any root when nullptr). nullptr when the file is missing
// (missingTrace traced, when given), cannot be read or parsed (damagedTrace
// traced with the path and the parser's reason; the run counts a missing
// input) or has another root (counted the same).
TiXmlElement* LoadOldDataFile(const char* path, TiXmlDocument& doc, const char* rootName, const char* missingTrace,
                              const char* damagedTrace);

// Writes the document as UTF-8 (with a declaration saying so, in place of any
// it has) to the device path through a temporary file renamed over it, when
// the text reads back (ParseXmlText; otherwise a missing input is counted).
// False when it is not written (the old file is kept; the reason is logged).
// A file that is replaced keeps its mode; a new one gets newFileMode
// (platform::kSecretFileMode for a file that holds secrets).
bool SaveXmlFile(const TiXmlDocument& doc, const std::string& path,
                 unsigned int newFileMode = platform::kPublicFileMode);

}  // namespace cfgshift

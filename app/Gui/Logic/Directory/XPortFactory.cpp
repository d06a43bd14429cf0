/*
 * Imports and exports the contact exchange file by picking the class that handles its format.
 * ImportByPath parses the file once, chooses an importer by the detected type and moves the parsed
 * document into it, then runs the base class import and deletes the file. ExportToPath always
 * writes through the V50 class.
 */
#include "Directory/XPortFactory.h"

#include <cstdio>
#include <memory>
#include <utility>

#include "Directory/XPortP5X.h"
#include "Directory/XPortV40.h"
#include "Directory/XPortV50.h"
#include "common/commonapi.h"
#include "qel/paths.h"
#include "qel/trace.h"

using NS_DIRECTORY::CXPortBase;

namespace {

// Null for a type without a reader, CONTACT_FILE_UNKNOWN included; ImportByPath then keeps
// XPORT_FAILED and logs.
std::unique_ptr<CXPortBase> ImporterFor(int fileType)
{
    switch (fileType) {
    case CONTACT_FILE_P5X:
        return std::unique_ptr<CXPortBase>(new NS_DIRECTORY::CXPortP5X());
    case CONTACT_FILE_V40:
        return std::unique_ptr<CXPortBase>(new NS_DIRECTORY::CXPortV40());
    case CONTACT_FILE_V50:
        return std::unique_ptr<CXPortBase>(new NS_DIRECTORY::CXPortV50());
    default:
        return nullptr;
    }
}

// The result is borrowed, either from the caller or from the string behind the default path, so
// nobody frees it.
const char* OrDefault(const char* path)
{
    return path != nullptr && *path != '\0' ? path : NS_DIRECTORY::GetDefaultExchangeFilePath().c_str();
}

}  // namespace

int XPortFactory::ImportByPath(const char* path, bool keepContacts, bool keepGroups, bool check)
{
    path = OrDefault(path);
    pugi::xml_document doc;
    const int fileType = NS_DIRECTORY::ParseExchangeFile(path, doc);
    int result = NS_DIRECTORY::XPORT_FAILED;
    if (std::unique_ptr<CXPortBase> importer = ImporterFor(fileType)) {
        // UseParsed ties the document to this path, so Import has to get the same path or the
        // parsed document is not the one it loads. After the move, doc is no longer used here.
        importer->UseParsed(path, std::move(doc));
        result = importer->Import(path, keepContacts, keepGroups, check);
    } else {
        app_log(NS_DIRECTORY::DIR_LOG_MODULE, APP_LOG_WARNING, "Local contact: %s is no contact file (%d)\n", path,
                fileType);
    }
    // The file is used up whatever the outcome.
    if (remove(platform::devicePath(path).c_str()) != 0) {
        app_log(NS_DIRECTORY::DIR_LOG_MODULE, APP_LOG_WARNING, "Local contact: cannot delete %s\n", path);
    }
    return result;
}

int XPortFactory::ExportToPath(const char* path)
{
    NS_DIRECTORY::CXPortV50 exporter;
    return exporter.Export(OrDefault(path));
}

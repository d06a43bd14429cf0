// cfgshift's inputs from the older firmware: the first byte picks the file
// (the translation table or one of the six old data files), the rest is its
// content, run through the step that reads it. What a step writes must be a
// whole, readable XML or ini file; a table's scan must read what TinyXML
// reads.
#include <tinyxml.h>

#include <string>

#include "DataMigration.h"
#include "TranslateTable.h"
#include "XmlHelpers.h"
#include "cfgshift.h"
#include "fuzz_support.h"
#include "qel/inifile.h"
#include "qel/misc.h"
#include "qel/paths.h"

namespace {

struct Input {
    const char* file;
    const char* written;
};

const Input kInputs[] = {
    {"/phone/resource/cfgshift.xml", "/config/fuzz_target.ini"},
    {"/config/data/contactData.xml", "/config/data/contact_list.xml"},
    {"/config/data/dialplan.xml", "/config/data/DialPlan.xml"},
    {"/config/data/dialnow.xml", "/config/data/DialNow.xml"},
    {"/config/data/dsskey.xml", "/config/data/memkey.xml"},
    {"/config/data/doorphonedata.xml", "/config/data/doorphonedata.xml"},
    {"/config/data/remotebook.xml", "/config/data/remote_phonebook_list.xml"},
};
const size_t kInputCount = sizeof(kInputs) / sizeof(kInputs[0]);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    phonefuzz::setUp();
    if (size == 0) {
        return 0;
    }
    const Input& input = kInputs[data[0] % kInputCount];
    for (const Input& other : kInputs) {
        phonefuzz::removeDeviceFile(other.file);
        phonefuzz::removeDeviceFile(other.written);
    }
    phonefuzz::removeDeviceFile("/config/data/contact_group_list.xml");
    phonefuzz::removeDeviceFile("/config/version.ini");  // the migrations' record
    phonefuzz::writeDeviceFile("/config/fuzz_source.ini",
                               reinterpret_cast<const uint8_t*>("[A]\nk = v\n"), 10);
    phonefuzz::writeDeviceFile(input.file, data + 1, size - 1);
    cfgshift::ResetRunStatus();
    if (&input == &kInputs[0]) {
        const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
        cfgshift::TranslateTable scanned;
        cfgshift::TranslateTable parsed;
        std::string scanError;
        std::string parseError;
        FUZZ_CHECK(scanned.Parse(text, scanError) == parsed.Parse(text, parseError, false));
        FUZZ_CHECK(scanned.Records().size() == parsed.Records().size());
        for (size_t r = 0; r < scanned.Records().size(); ++r) {
            for (int f = 0; f < cfgshift::TableRecord::kFieldCount; ++f) {
                const auto field = static_cast<cfgshift::TableRecord::Field>(f);
                FUZZ_CHECK(cfgshift::TranslateTable::Has(scanned.Records()[r], field) ==
                           cfgshift::TranslateTable::Has(parsed.Records()[r], field));
                FUZZ_CHECK(scanned.Value(scanned.Records()[r], field) == parsed.Value(parsed.Records()[r], field));
            }
        }
        cfgshift::TranslateConfigByTable();
        if (QEL_MiscHelper::pathFileExist(input.written)) {
            QEL_FileHelper::iniFile ini;
            FUZZ_CHECK(ini.Load(input.written));
        }
        return 0;
    }
    cfgshift::TranslateDataFiles();
    // The door-phone file is rewritten in place: only a rewritten one is checked.
    std::string left;
    const bool rewritten = platform::readFile(input.written, left) &&
                           left != std::string(reinterpret_cast<const char*>(data + 1), size - 1);
    if (rewritten) {
        TiXmlDocument doc;
        std::string error;
        FUZZ_CHECK(cfgshift::LoadXmlFile(input.written, doc, error) == cfgshift::kXmlLoaded);
    }
    return 0;
}

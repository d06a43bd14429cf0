// Key files after an upgrade: BLF, intercom and meet-me keys get their
// pickup value from the extension, group and history keys their index from
// the line attribute (the attributes the key logic reads since the upgrade).
#include <cerrno>
#include <cstring>
#include <sstream>
#include <string>

#include <pugixml.hpp>

#include "cfgshift.h"
#include "qel/paths.h"
#include "qel/trace.h"

namespace cfgshift {

namespace {

// Key files are read, parsed, passed item by item through FixItem and written back over
// themselves. FixItem copies a value already in itemdata to the attribute that the key's type
// needs and leaves the source attribute in place, so a second run gives the same result. A file
// that is missing, unreadable or not parsable is skipped, and the loop goes on with the next one.
struct KeyFile {
    const char* path;
    const char* root;
};

// The second name must equal the file's root element, or the file is skipped; programkey.xml is
// the one whose root is not dsskey.
const KeyFile kKeyFiles[] = {
    {"/config/data/linekey.xml", "dsskey"},  {"/config/data/programkey.xml", "programkey"},
    {"/config/data/expkey0.xml", "dsskey"},  {"/config/data/expkey1.xml", "dsskey"},
    {"/config/data/expkey2.xml", "dsskey"},  {"/config/data/expkey3.xml", "dsskey"},
    {"/config/data/expkey4.xml", "dsskey"},  {"/config/data/expkey5.xml", "dsskey"},
};

// Reuses an existing attribute, so a repeated run does not append a second one of the same name.
void SetText(pugi::xml_node node, const char* name, const char* value)
{
    pugi::xml_attribute attr = node.attribute(name);
    if (!attr) {
        attr = node.append_attribute(name);
    }
    attr.set_value(value);
}

void FixItem(pugi::xml_node item)
{
    const int type = item.attribute("type").as_int(0);
    pugi::xml_node data = item.child("itemdata");
    if (!data) {
        return;
    }
    switch (type) {
    case 14:  // intercom
    case 16:  // BLF
    case 55:  // meet-me
        // An absent extension reads as an empty string, and pickup_value is then set to empty.
        SetText(data, "pickup_value", data.attribute("extension").value());
        break;
    case 22:  // XML group
    case 28:  // history
    case 45:  // local group
    case 46:  // BroadSoft group
    case 47:
    case 54: {
        // Going through int turns an absent line into 0. With line="3", type 28 gets
        // history_type="3" and type 45 gets xml_phonebook="3".
        const std::string line = std::to_string(data.attribute("line").as_int(0));
        SetText(data, type == 28 ? "history_type" : "xml_phonebook", line.c_str());
        break;
    }
    default:
        break;
    }
}

}  // namespace

void FixDssKeyFiles()
{
    for (const KeyFile& file : kKeyFiles) {
        std::string content;
        // Without the reset, an ENOENT left by an earlier file could make a failure that sets no
        // errno pass for a missing file.
        errno = 0;
        if (!platform::readFile(file.path, content)) {
            if (errno != ENOENT) {
                app_log(kLogModule, APP_LOG_WARNING, "%s: cannot be read (%s), left as it is\n", file.path,
                        strerror(errno));
                NoteFault(kExitInputMissing);
            }
            continue;
        }
        pugi::xml_document doc;
        // The extra flag trims attribute values and collapses runs of whitespace, and the save
        // below stores them that way.
        const pugi::xml_parse_result parsed = doc.load_buffer(
            content.data(), content.size(), pugi::parse_default | pugi::parse_wnorm_attribute, pugi::encoding_auto);
        pugi::xml_node root = doc.child(file.root);
        if (!parsed || !root) {
            app_log(kLogModule, APP_LOG_WARNING, "%s: %s, left as it is\n", file.path,
                    parsed ? "no key file" : parsed.description());
            continue;
        }
        for (pugi::xml_node item = root.child("item"); item; item = item.next_sibling("item")) {
            FixItem(item);
        }
        std::ostringstream out;
        doc.save(out, "\t", pugi::format_indent, pugi::encoding_auto);
        if (!platform::writeFileAtomic(file.path, out.str())) {
            app_log(kLogModule, APP_LOG_WARNING, "%s: cannot be written, the old file is kept\n", file.path);
            NoteFault(kExitWriteFailed);
        }
    }
}

}  // namespace cfgshift

// Key files and BLF-list bodies for the BLF-list tests.
#pragma once

#include <string>
#include <vector>

namespace blflisttest {

// One key-file item of a type with the attributes of its itemdata.
inline std::string item(int type, const std::string& itemdata)
{
    return "<item type=\"" + std::to_string(type) + "\"><itemdata " + itemdata + " /></item>\n";
}

inline std::string keyFile(const std::string& items)
{
    return "<dsskey>\n" + items + "</dsskey>\n";
}

// A multipart body: the resource list of users (named "N<user>") and the
// dialog-info parts given.
inline std::string listBody(const std::string& fullState, const std::vector<std::string>& users,
                            const std::string& dialogs = std::string())
{
    std::string b = "--b\nContent-Type: application/rlmi+xml\n\n<list fullState=\"" + fullState + "\">";
    for (const std::string& u : users) {
        b += "<resource uri=\"sip:" + u + "@pbx\"><name>N" + u + "</name></resource>";
    }
    b += "</list>\n" + dialogs + "--b--\n";
    return b;
}

// One dialog-info part: user's dialog in state with the remote party.
inline std::string dialog(const std::string& user, const std::string& state, const std::string& remote,
                          const std::string& version = std::string())
{
    return "--b\nContent-Type: application/dialog-info+xml\n\n<dialog-info " +
           (version.empty() ? std::string() : "version=\"" + version + "\" ") + "entity=\"sip:" + user +
           "@pbx\"><dialog><state>" + state + "</state><remote><identity display=\"" + remote + "\">sip:" + remote +
           "@pbx</identity></remote></dialog></dialog-info>\n";
}

}  // namespace blflisttest

// Import and export of the contact exchange file.
#pragma once

class XPortFactory {
public:
    // Imports the exchange file at path (null: /config/data/contact_xported.xml);
    // append keeps the contacts and groups there are. 0 on success.
    static int ImportByPath(const char* path, bool append, bool appendGroups, bool checkSize);
};

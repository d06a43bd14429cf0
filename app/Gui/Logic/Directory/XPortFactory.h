// Import and export of the contact exchange file
// (/config/data/contact_xported.xml unless a path is given).
#pragma once

class XPortFactory {
public:
    // Imports the file (null or empty: the default exchange file) with the
    // importer of its format; keepContacts and keepGroups add to the
    // directory, check applies the size check first. The file is deleted
    // afterwards in every case. 0 on success, else a result code (1: no
    // importer, unreadable file; 17: no model; the size check's code).
    static int ImportByPath(const char* path, bool keepContacts, bool keepGroups, bool check);
    // Writes the whole directory in the V50 format: 0, or 1 when there is no
    // model or the file was not written.
    static int ExportToPath(const char* path);
};

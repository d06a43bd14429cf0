// The user password file: user names with password hashes, one
// "name:hash" a line, as Apache's htpasswd writes it. Hashes are checked with
// the system's crypt, so the file may use every scheme it supports
// (bcrypt "$2y$"/"$2b$", SHA-512 "$6$", SHA-256 "$5$", yescrypt "$y$",
// MD5 "$1$" and traditional DES), and with the two further schemes htpasswd
// writes: its default Apache MD5 ("$apr1$") and unsalted SHA-1 ("{SHA}").
// Plain-text passwords are not accepted: such a line never matches. A hash
// whose work factor lies above the bound of its scheme (hashcost::WithinBound)
// is not checked and never matches.
#pragma once

#include <string>
#include <utility>
#include <vector>

class filePassword {
public:
    // Reads the file (a device path). An unreadable or oversized file leaves
    // no users, so no check matches.
    explicit filePassword(const std::string& path);
    // Wipes the hashes held in memory.
    ~filePassword();
    filePassword(const filePassword&) = delete;
    filePassword& operator=(const filePassword&) = delete;

    // Non-zero when the file holds the user and the password matches its
    // hash; 0 otherwise (unknown user, wrong password, unsupported scheme).
    int IsRightUserPassword(const std::string& user, const std::string& password) const;

    // Gives the user a new password: a fresh hash with a new random salt, in
    // the scheme and with the work factor of the user's present hash where
    // that scheme is as strong as SHA-512 crypt, else in SHA-512 crypt
    // ("$6$"; hashcost::NewSetting). A user not in the file is added. False (nothing
    // changed) when the file was not read (so a save cannot replace a file
    // this object never saw), for an empty name, a name starting with '#' or
    // holding ':', NUL or a line break, a password holding NUL or a line
    // break, or when no hash could be made.
    bool SetUserPassword(const std::string& user, const std::string& password);
    // Writes the users back (a device path), atomically: the lines read, in
    // their order, with the changed hashes; comments and further fields are
    // kept. False when the file could not be written (the old file stays).
    bool SaveToFile(const std::string& path) const;

    bool IsLoaded() const { return m_bLoaded; }
    size_t GetUserCount() const { return m_entries.size(); }

private:
    bool m_bLoaded;
    std::vector<std::pair<std::string, std::string>> m_entries;  // name, hash (file order)
    std::vector<std::string> m_lines;                             // the file's lines, as read or changed
    std::vector<size_t> m_entryLine;                              // the line of each entry
};

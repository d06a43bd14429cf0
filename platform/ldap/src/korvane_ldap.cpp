// LDAP client of the platform over OpenLDAP's libldap.
#include "ldap/korvane_ldap.h"

#include <dlfcn.h>
#include <ldap.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "config/configParser.h"
#include "qel/trace.h"

namespace {

// Turns the C calls of the header into libldap calls. Bind reads the settings, loads libldap,
// connects, and files the LDAP pointer with a copy of those settings under an integer handle;
// search and result look both up by that handle, and ubind removes them. A search only sends the
// request and yields a message id; result waits for the answer to that id on the same handle and
// builds the chain of nodes. The mutex guards the table of connections and is not held during
// network calls, so a handle must not be closed while another call still uses it.
const int kLogModule = 1;  // platform
const size_t kMaxFilter = 1024;

// libldap and the libraries it needs (SASL, TLS) are opened with the first
// bind, not when phonegui starts. The name is libldap's ABI name.
#ifndef PHONE_LDAP_SONAME
#define PHONE_LDAP_SONAME "libldap-2.5.so.0"
#endif

// decltype gives each pointer the exact signature from ldap.h, so a wrong argument still fails to
// compile. The pointers may be used only once ready is true, since a load that stopped half-way
// leaves the rest null.
struct LdapApi {
    bool ready = false;
    decltype(&::ldap_initialize) initialize = nullptr;
    decltype(&::ldap_set_option) set_option = nullptr;
    decltype(&::ldap_sasl_bind_s) sasl_bind_s = nullptr;
    decltype(&::ldap_unbind_ext_s) unbind_ext_s = nullptr;
    decltype(&::ldap_err2string) err2string = nullptr;
    decltype(&::ldap_search_ext) search_ext = nullptr;
    decltype(&::ldap_result) result = nullptr;
    decltype(&::ldap_abandon_ext) abandon_ext = nullptr;
    decltype(&::ldap_msgfree) msgfree = nullptr;
    decltype(&::ldap_first_message) first_message = nullptr;
    decltype(&::ldap_next_message) next_message = nullptr;
    decltype(&::ldap_msgtype) msgtype = nullptr;
    decltype(&::ldap_parse_result) parse_result = nullptr;
    decltype(&::ldap_get_values_len) get_values_len = nullptr;
    decltype(&::ldap_value_free_len) value_free_len = nullptr;
};
LdapApi g_ldap;
std::once_flag g_ldapOnce;

// Takes the pointer type from the field it fills. A false result stops the && chain in startLdap
// at the first missing symbol, so the log names that one.
template <class F>
bool ldapSymbol(void* library, const char* name, F& fn)
{
    fn = reinterpret_cast<F>(dlsym(library, name));
    if (fn == nullptr) {
        app_log(kLogModule, APP_LOG_ERR, "ldap: %s has no %s", PHONE_LDAP_SONAME, name);
        return false;
    }
    return true;
}

// Opens libldap once; false (logged) when it cannot be had.
bool startLdap()
{
    // The outcome holds for the whole process: after a failed load the lambda does not run again,
    // ready stays false and later binds fail as well. Threads that arrive during the first load
    // wait for it to finish.
    std::call_once(g_ldapOnce, [] {
        // RTLD_NOW resolves the library's own references here, so a missing dependency fails the
        // load and not some later call. The library stays open because the table points into it.
        void* library = dlopen(PHONE_LDAP_SONAME, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            const char* why = dlerror();
            app_log(kLogModule, APP_LOG_ERR, "ldap: %s cannot be loaded: %s", PHONE_LDAP_SONAME,
                    why != nullptr ? why : "?");
            return;
        }
        g_ldap.ready = ldapSymbol(library, "ldap_initialize", g_ldap.initialize) &&
                       ldapSymbol(library, "ldap_set_option", g_ldap.set_option) &&
                       ldapSymbol(library, "ldap_sasl_bind_s", g_ldap.sasl_bind_s) &&
                       ldapSymbol(library, "ldap_unbind_ext_s", g_ldap.unbind_ext_s) &&
                       ldapSymbol(library, "ldap_err2string", g_ldap.err2string) &&
                       ldapSymbol(library, "ldap_search_ext", g_ldap.search_ext) &&
                       ldapSymbol(library, "ldap_result", g_ldap.result) &&
                       ldapSymbol(library, "ldap_abandon_ext", g_ldap.abandon_ext) &&
                       ldapSymbol(library, "ldap_msgfree", g_ldap.msgfree) &&
                       ldapSymbol(library, "ldap_first_message", g_ldap.first_message) &&
                       ldapSymbol(library, "ldap_next_message", g_ldap.next_message) &&
                       ldapSymbol(library, "ldap_msgtype", g_ldap.msgtype) &&
                       ldapSymbol(library, "ldap_parse_result", g_ldap.parse_result) &&
                       ldapSymbol(library, "ldap_get_values_len", g_ldap.get_values_len) &&
                       ldapSymbol(library, "ldap_value_free_len", g_ldap.value_free_len);
    });
    return g_ldap.ready;
}

// Every call below goes through the table.
#define ldap_initialize g_ldap.initialize
// The macros must stay below LdapApi, whose decltype(&::ldap_set_option) would otherwise expand to
// a member of g_ldap. Calling one more libldap function takes a field, a ldapSymbol line and a
// macro; without the macro the call would need libldap at link time.
#define ldap_set_option g_ldap.set_option
#define ldap_sasl_bind_s g_ldap.sasl_bind_s
#define ldap_unbind_ext_s g_ldap.unbind_ext_s
#define ldap_err2string g_ldap.err2string
#define ldap_search_ext g_ldap.search_ext
#define ldap_result g_ldap.result
#define ldap_abandon_ext g_ldap.abandon_ext
#define ldap_msgfree g_ldap.msgfree
#define ldap_first_message g_ldap.first_message
#define ldap_next_message g_ldap.next_message
#define ldap_msgtype g_ldap.msgtype
#define ldap_parse_result g_ldap.parse_result
#define ldap_get_values_len g_ldap.get_values_len
#define ldap_value_free_len g_ldap.value_free_len

struct Settings {
    std::string uri;
    std::string base;
    std::string bindDN;
    std::string bindPassword;
    std::string nameFilter;
    std::string numberFilter;
    std::vector<std::string> nameAttributes;
    std::vector<std::string> numberAttributes;
    int maxHits = 50;
    int version = 3;
    int timeout = 5;
};

struct Connection {
    LDAP* ld = nullptr;
    // Taken at bind time, so a change in the configuration store reaches searches only after a new
    // bind.
    Settings settings;
};

struct Client {
    std::mutex mutex;
    std::map<int, Connection> connections;
    // Starts at 1 because 0 marks a handle that is not bound.
    int next = 1;
};

Client& C()
{
    // A call made while the process is shutting down still finds a valid mutex and map.
    static Client* c = new Client;  // never destroyed
    return *c;
}

// Splits at whitespace and drops empty pieces: "  cn   sn " gives "cn" and "sn", and a blank text
// gives an empty vector.
std::vector<std::string> words(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string w;
    while (in >> w) {
        out.push_back(w);
    }
    return out;
}

// An empty uri in the result means that no server is configured; bind checks for it before it
// loads libldap.
Settings readSettings()
{
    Settings s;
    std::string server = configParser_GetConfigString("LdapServer");
    if (!server.empty()) {
        if (server.find("://") != std::string::npos) {
            s.uri = server;
        } else {
            int port = configParser_GetConfigInt("LdapPort");
            s.uri = "ldap://" + server + ":" + std::to_string(port > 0 && port <= 65535 ? port : 389);
        }
    }
    s.base = configParser_GetConfigString("LdapBase");
    s.bindDN = configParser_GetConfigString("LdapBindDN");
    s.bindPassword = configParser_GetConfigString("LdapBindPassword");
    s.nameFilter = configParser_GetConfigString("LdapNameFilter");
    s.numberFilter = configParser_GetConfigString("LdapNumberFilter");
    s.nameAttributes = words(configParser_GetConfigString("LdapNameAttributes"));
    s.numberAttributes = words(configParser_GetConfigString("LdapNumberAttributes"));
    // Zero and negative values are kept here; the search sends them as 0, with which the client
    // asks for no limit.
    s.maxHits = configParser_GetConfigInt("LdapMaxHits");
    s.version = configParser_GetConfigInt("LdapProtocolVersion") == 2 ? 2 : 3;
    int timeout = configParser_GetConfigInt("LdapTimeout");
    s.timeout = timeout > 0 ? timeout : 5;
    return s;
}

// RFC 4515: the characters that carry meaning in a filter, and NUL.
std::string escapeFilterValue(const std::string& value)
{
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : value) {
        if (c == '*' || c == '(' || c == ')' || c == '\\' || c == '\0') {
            // "(" is 0x28, so the digits 2 and 8 follow the backslash and give "\28". Bytes of
            // multi-byte UTF-8 characters take the other branch and pass unchanged.
            out += '\\';
            out += hex[c >> 4];
            out += hex[c & 0x0f];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// "+49 30-12" is a number key. "Room 12" is not, because of its letters, and neither are "+-" and
// the empty key, which have no digit.
bool isNumberKey(const std::string& key)
{
    bool digit = false;
    // Unsigned, because isdigit is undefined for the negative values a plain char can have.
    for (unsigned char c : key) {
        if (isdigit(c)) {
            digit = true;
        } else if (strchr("+*#-. ", c) == nullptr) {
            return false;
        }
    }
    return digit;
}

// Only the key is escaped, since parentheses and stars of the pattern are filter syntax. Inserted
// text is not scanned again, so a "%" in the key stays as it is. "(|(cn=%)(sn=%))" with the key
// "a*" gives "(|(cn=a\2a)(sn=a\2a))".
std::string buildFilter(const std::string& pattern, const std::string& key)
{
    const std::string escaped = escapeFilterValue(key);
    std::string out;
    for (char c : pattern) {
        if (c == '%') {
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}

// Copies a value bounded, cut at a UTF-8 character boundary.
void copyValue(char* dest, size_t size, const char* data, size_t length)
{
    // One byte is kept for the terminator. size must be at least 1, as size - 1 would wrap around
    // at 0.
    size_t n = length < size - 1 ? length : size - 1;
    if (n < length) {
        // data[n] is the first byte left out. If it is a continuation byte (10xxxxxx), the cut
        // lies inside a character, so n moves back to the lead byte and the whole character is
        // dropped. With size 4 and the bytes 61 62 C3 A9, n goes from 3 to 2 and "ab" remains.
        while (n > 0 && (static_cast<unsigned char>(data[n]) & 0xC0) == 0x80) {
            --n;
        }
    }
    memcpy(dest, data, n);
    dest[n] = '\0';
}

// The connection and the settings it was bound with; false for an unknown
// handle.
bool findConnection(int handle, LDAP*& ld, Settings& settings)
{
    Client& c = C();
    std::lock_guard<std::mutex> lock(c.mutex);
    auto it = c.connections.find(handle);
    if (it == c.connections.end()) {
        return false;
    }
    // The settings are copied so that the caller can use them after the lock is released. ld is
    // only borrowed and stays valid until the handle is closed.
    ld = it->second.ld;
    settings = it->second.settings;
    return true;
}

struct timeval seconds(int count)
{
    struct timeval tv;
    tv.tv_sec = count;
    tv.tv_usec = 0;
    return tv;
}

// Attributes are tried in the configured order, whatever their order in the entry, and the first
// one with a value wins. out is untouched when none has one.
bool firstValue(LDAP* ld, LDAPMessage* entry, const std::vector<std::string>& attributes, std::string& out)
{
    for (const std::string& attr : attributes) {
        struct berval** values = ldap_get_values_len(ld, entry, attr.c_str());
        if (values == nullptr) {
            continue;
        }
        bool found = values[0] != nullptr;
        if (found) {
            // The length comes from bv_len because values are binary data that may contain NUL
            // bytes. The copy has to be made before the values are freed below.
            out.assign(values[0]->bv_val, values[0]->bv_len);
        }
        ldap_value_free_len(values);
        if (found) {
            return true;
        }
    }
    return false;
}

}  // namespace

extern "C" {

int korvane_ldap_bind(int* handle)
{
    if (handle == nullptr) {
        return 0;
    }
    *handle = 0;
    Settings s = readSettings();
    if (s.uri.empty()) {
        app_log(kLogModule, APP_LOG_WARNING, "ldap: no server configured");
        return 0;
    }
    if (!startLdap()) {
        return 0;
    }
    LDAP* ld = nullptr;
    int rc = ldap_initialize(&ld, s.uri.c_str());
    if (rc != LDAP_SUCCESS || ld == nullptr) {
        app_log(kLogModule, APP_LOG_WARNING, "ldap: bad server \"%s\": %s", s.uri.c_str(), ldap_err2string(rc));
        return 0;
    }
    // Options go in before the bind, because ldap_initialize only prepares the handle and the bind
    // is what opens the connection. The network time-out bounds connecting, the other one the wait
    // for the bind's answer.
    ldap_set_option(ld, LDAP_OPT_PROTOCOL_VERSION, &s.version);
    struct timeval tv = seconds(s.timeout);
    ldap_set_option(ld, LDAP_OPT_NETWORK_TIMEOUT, &tv);
    ldap_set_option(ld, LDAP_OPT_TIMEOUT, &tv);
    // Keeps libldap from following referrals to other servers by itself.
    ldap_set_option(ld, LDAP_OPT_REFERRALS, LDAP_OPT_OFF);
    struct berval cred;
    cred.bv_val = const_cast<char*>(s.bindPassword.c_str());
    cred.bv_len = s.bindPassword.size();
    rc = ldap_sasl_bind_s(ld, s.bindDN.empty() ? nullptr : s.bindDN.c_str(), LDAP_SASL_SIMPLE, &cred, nullptr,
                          nullptr, nullptr);
    if (rc != LDAP_SUCCESS) {
        app_log(kLogModule, APP_LOG_WARNING, "ldap: bind to \"%s\" as \"%s\" failed: %s", s.uri.c_str(),
                s.bindDN.c_str(), ldap_err2string(rc));
        // This call also frees ld, so it is needed even though the bind failed.
        ldap_unbind_ext_s(ld, nullptr, nullptr);
        return 0;
    }
    Client& c = C();
    // Locked only after the bind, which can take as long as the time-out; lookups of other handles
    // do not have to wait for it.
    std::lock_guard<std::mutex> lock(c.mutex);
    int id = c.next++;
    if (c.next <= 0) {
        c.next = 1;
    }
    Connection& conn = c.connections[id];
    conn.ld = ld;
    conn.settings = s;
    *handle = id;
    app_log(kLogModule, APP_LOG_INFO, "ldap: bound to \"%s\"", s.uri.c_str());
    return 1;
}

int korvane_ldap_search(int* handle, int* searchId, const char* key)
{
    if (handle == nullptr || searchId == nullptr || key == nullptr) {
        return 0;
    }
    LDAP* ld = nullptr;
    Settings s;
    if (!findConnection(*handle, ld, s)) {
        return 0;
    }
    const std::string k = key;
    const std::string pattern = isNumberKey(k) ? s.numberFilter : s.nameFilter;
    if (pattern.empty()) {
        app_log(kLogModule, APP_LOG_WARNING, "ldap: no search filter configured");
        return 0;
    }
    std::string filter = buildFilter(pattern, k);
    // Measured on the finished filter, since the key can grow a lot on the way: an escaped
    // character takes three bytes, and the key is inserted once for each "%".
    if (filter.size() > kMaxFilter) {
        app_log(kLogModule, APP_LOG_WARNING, "ldap: search filter too long");
        return 0;
    }
    // attrs points into these strings, because libldap wants plain char pointers. names must
    // therefore stay unchanged from the loop until the search call has returned.
    std::vector<std::string> names = s.nameAttributes;
    names.insert(names.end(), s.numberAttributes.begin(), s.numberAttributes.end());
    std::vector<char*> attrs;
    for (std::string& n : names) {
        attrs.push_back(&n[0]);
    }
    attrs.push_back(nullptr);
    struct timeval tv = seconds(s.timeout);
    int msgid = 0;
    // Returns as soon as the request is sent. A null attribute list asks for all user attributes,
    // and the search covers the base entry and everything below it.
    int rc = ldap_search_ext(ld, s.base.c_str(), LDAP_SCOPE_SUBTREE, filter.c_str(),
                             names.empty() ? nullptr : attrs.data(), 0, nullptr, nullptr, &tv,
                             s.maxHits > 0 ? s.maxHits : 0, &msgid);
    if (rc != LDAP_SUCCESS) {
        app_log(kLogModule, APP_LOG_WARNING, "ldap: search %s failed: %s", filter.c_str(), ldap_err2string(rc));
        return 0;
    }
    app_log(kLogModule, APP_LOG_DEBUG, "ldap: search %s in \"%s\" (id %d)", filter.c_str(), s.base.c_str(), msgid);
    *searchId = msgid;
    return 1;
}

int korvane_ldap_result(int* handle, int searchId, int* count, korvane_ldap_node** first)
{
    if (first != nullptr) {
        *first = nullptr;
    }
    if (handle == nullptr || first == nullptr) {
        return 0;
    }
    LDAP* ld = nullptr;
    Settings s;
    if (!findConnection(*handle, ld, s)) {
        return 0;
    }
    // The limit has to be read before *count is cleared, as the same variable carries the number
    // of results back.
    const int limit = count != nullptr && *count > 0 ? *count : 0;
    if (count != nullptr) {
        *count = 0;
    }
    struct timeval tv = seconds(s.timeout);
    LDAPMessage* answer = nullptr;
    // LDAP_MSG_ALL holds the messages back until the final one has arrived, so answer is a chain
    // of the entries and the search result, released by one ldap_msgfree.
    int rc = ldap_result(ld, searchId, LDAP_MSG_ALL, &tv, &answer);
    if (rc <= 0) {
        app_log(kLogModule, APP_LOG_WARNING, "ldap: no answer to search %d%s", searchId, rc == 0 ? " (time-out)" : "");
        // 0 means that the time ran out while the search is still open, so it is abandoned. A
        // negative value is an error and leaves nothing to abandon.
        if (rc == 0) {
            ldap_abandon_ext(ld, searchId, nullptr, nullptr);
        }
        if (answer != nullptr) {
            ldap_msgfree(answer);
        }
        return 0;
    }
    // Starts as an error, so an answer without a readable result message counts as failed.
    int resultCode = LDAP_OTHER;
    korvane_ldap_node* head = nullptr;
    // Points at the link to fill next: head at first, then the next field of the last node. This
    // keeps the server's order and needs no special case for the first node.
    korvane_ldap_node** tail = &head;
    int made = 0;
    bool outOfMemory = false;
    for (LDAPMessage* m = ldap_first_message(ld, answer); m != nullptr; m = ldap_next_message(ld, m)) {
        int type = ldap_msgtype(m);
        if (type == LDAP_RES_SEARCH_RESULT) {
            int err = LDAP_OTHER;
            if (ldap_parse_result(ld, m, &err, nullptr, nullptr, nullptr, nullptr, 0) == LDAP_SUCCESS) {
                resultCode = err;
            }
            continue;
        }
        // Unwanted entries are skipped instead of ending the loop, because the message with the
        // result code can still follow them.
        if (type != LDAP_RES_SEARCH_ENTRY || (limit > 0 && made >= limit) || outOfMemory) {
            continue;
        }
        std::string name;
        firstValue(ld, m, s.nameAttributes, name);
        // Makes one node per number, each with the same name. Two values in one attribute and one
        // in another give three nodes; an entry without numbers gives none, and one without a name
        // gives nodes with an empty name.
        for (const std::string& attr : s.numberAttributes) {
            struct berval** values = ldap_get_values_len(ld, m, attr.c_str());
            if (values == nullptr) {
                continue;
            }
            for (int i = 0; values[i] != nullptr && (limit == 0 || made < limit); ++i) {
                auto* node = static_cast<korvane_ldap_node*>(calloc(1, sizeof(korvane_ldap_node)));
                if (node == nullptr) {
                    // Leaves only the value loop, so that values is still freed. The flag then
                    // makes the whole call fail and release the partial chain.
                    outOfMemory = true;
                    break;
                }
                copyValue(node->name, sizeof(node->name), name.data(), name.size());
                copyValue(node->number, sizeof(node->number), values[i]->bv_val, values[i]->bv_len);
                *tail = node;
                tail = &node->next;
                ++made;
            }
            ldap_value_free_len(values);
        }
    }
    ldap_msgfree(answer);
    if (outOfMemory || (resultCode != LDAP_SUCCESS && resultCode != LDAP_SIZELIMIT_EXCEEDED)) {
        app_log(kLogModule, APP_LOG_WARNING, "ldap: search %d failed: %s", searchId,
                outOfMemory ? "out of memory" : ldap_err2string(resultCode));
        korvane_ldap_memfree(head);
        return 0;
    }
    if (resultCode == LDAP_SIZELIMIT_EXCEEDED) {
        app_log(kLogModule, APP_LOG_INFO, "ldap: search %d cut at the size limit", searchId);
    }
    if (count != nullptr) {
        *count = made;
    }
    *first = head;
    return 1;
}

void korvane_ldap_memfree(korvane_ldap_node* first)
{
    while (first != nullptr) {
        // Read before the node is freed, since its memory may not be touched afterwards.
        korvane_ldap_node* next = first->next;
        free(first);
        first = next;
    }
}

int korvane_ldap_ubind(int* handle)
{
    if (handle == nullptr) {
        return -1;
    }
    LDAP* ld = nullptr;
    {
        // The entry leaves the table before the connection is closed, so later lookups cannot find
        // it, and of two threads closing the same handle only one gets ld. The block ends the lock
        // before the network call.
        Client& c = C();
        std::lock_guard<std::mutex> lock(c.mutex);
        auto it = c.connections.find(*handle);
        if (it == c.connections.end()) {
            *handle = 0;
            return -1;
        }
        ld = it->second.ld;
        c.connections.erase(it);
    }
    *handle = 0;
    ldap_unbind_ext_s(ld, nullptr, nullptr);
    return 0;
}

}  // extern "C"

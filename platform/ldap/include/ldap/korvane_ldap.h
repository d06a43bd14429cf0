// LDAP client of the platform: one directory server, whose settings it reads
// from the configuration store when it binds:
//   "LdapServer"            host name or address, or a whole "ldap://" or "ldaps://" URI
//   "LdapPort"              port when "LdapServer" is a plain host (389)
//   "LdapBase"              search base
//   "LdapBindDN", "LdapBindPassword"   simple bind (anonymous when the DN is empty)
//   "LdapNameFilter", "LdapNumberFilter"   search filters; every "%" stands for the search key
//   "LdapNameAttributes", "LdapNumberAttributes"   attribute names separated by blanks
//   "LdapMaxHits"           size limit of a search (entries)
//   "LdapProtocolVersion"   2 or 3
//   "LdapTimeout"           seconds for the connection, the bind and a search
//
// A key made of dial characters (digits, "+", "*", "#", "-", ".", blanks and
// at least one digit) is searched with the number filter, any other with the
// name filter. The key is escaped (RFC 4515) before it goes into a filter, so
// characters such as "*", "(" and ")" in it are matched literally.
#pragma once

#include <cstddef>

// One result: a name and one number of a directory entry.
struct korvane_ldap_node {
    char name[100];    // zero-terminated
    char number[32];   // zero-terminated
    korvane_ldap_node* next;  // null at the end of the chain
};
static_assert(offsetof(korvane_ldap_node, number) == 100, "number at offset 100");
static_assert(offsetof(korvane_ldap_node, next) == 132 || sizeof(void*) != 4, "next at offset 132 on the device");
static_assert(sizeof(korvane_ldap_node) == 136 || sizeof(void*) != 4, "node is 136 bytes on the device");

extern "C" {

// Connects and binds to the configured server. Sets *handle to a non-zero
// connection handle on success (returns 1), to 0 on failure (returns 0).
int korvane_ldap_bind(int* handle);
// Starts a search for key; *searchId receives its id. Non-zero on success.
int korvane_ldap_search(int* handle, int* searchId, const char* key);
// Waits for the whole answer of a search and hands over its results as a
// chain (*first, null when there is none), to be given back with
// korvane_ldap_memfree. *count: at most that many results are handed over
// (0 or less: no limit); receives the number handed over. An answer cut by
// the server's size limit counts as success. Non-zero on success.
int korvane_ldap_result(int* handle, int searchId, int* count, korvane_ldap_node** first);
void korvane_ldap_memfree(korvane_ldap_node* first);
// Closes the connection; *handle becomes 0. 0 on success, -1 for an unknown
// handle.
int korvane_ldap_ubind(int* handle);

}  // extern "C"

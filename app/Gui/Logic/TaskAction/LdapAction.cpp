/*
 * Runs one directory search per action and collects the matches as name and number pairs. Read
 * binds to the server, searches for the key, optionally sorts the returned chain, copies the nodes
 * into the action's own list and then frees the chain and unbinds. A search that fails after
 * binding returns with the handle still held, and the destructor releases it.
 */
#include "TaskAction/LdapAction.h"

#include <strings.h>

#include <cstring>

#include "ldap/korvane_ldap.h"
#include "qel/trace.h"

namespace NS_TA {

namespace {
const size_t kKeyBuffer = 50;
const int kResultCount = 15;
}  // namespace

// Numbers are compared as text, so for equal names "10" sorts before "9".
int Ldap_CmpNode(const korvane_ldap_node* a, const korvane_ldap_node* b)
{
    const int byName = strcasecmp(a->name, b->name);
    return byName != 0 ? byName : strcasecmp(a->number, b->number);
}

void QListSort(korvane_ldap_node** first, korvane_ldap_node* end)
{
    korvane_ldap_node** link = first;
    // A stretch of no nodes or one node is already in order. Otherwise the part below the pivot is
    // sorted by recursion, and the loop carries on with the part after it. For B, C, A, D the
    // first pass gives A, B, C, D, then continues at C.
    while (*link != end && (*link)->next != end) {
        // The first node is the pivot; the nodes below it go before it, all
        // others after it, each group in its old order (so equal nodes keep
        // their order).
        korvane_ldap_node* pivot = *link;
        korvane_ldap_node* below = nullptr;
        korvane_ldap_node** belowTail = &below;
        korvane_ldap_node* rest = nullptr;
        korvane_ldap_node** restTail = &rest;
        for (korvane_ldap_node* n = pivot->next; n != end;) {
            korvane_ldap_node* next = n->next;
            if (Ldap_CmpNode(n, pivot) < 0) {
                *belowTail = n;
                belowTail = &n->next;
            } else {
                *restTail = n;
                restTail = &n->next;
            }
            n = next;
        }
        *restTail = end;
        // The rest group must already be closed with end here: when it is empty, rest itself holds
        // end, and the pivot becomes the last node.
        pivot->next = rest;
        *belowTail = pivot;
        *link = below;
        QListSort(link, pivot);
        link = &pivot->next;
    }
}

CLdapAction::CLdapAction()
    : m_nLdapHandle(0), m_bSort(false), m_bBound(false), m_bExactMatch(false), m_nSearchId(0)
{
    SetRequestType(TA_REQUEST_LDAP);
}

CLdapAction::~CLdapAction()
{
    Final();
}

bool CLdapAction::Exec()
{
    return IsRead() ? Read() : Write();
}

bool CLdapAction::Write()
{
    SetTaskActionErrorType(TA_LDAP_WRITE_NOT_SUPPORTED);
    return true;
}

bool CLdapAction::MyBind()
{
    if (!m_bBound) {
        korvane_ldap_bind(&m_nLdapHandle);
        m_bBound = m_nLdapHandle != 0;
    }
    return m_bBound;
}

bool CLdapAction::MyUnBind()
{
    if (m_bBound && m_nLdapHandle != 0) {
        m_bBound = korvane_ldap_ubind(&m_nLdapHandle) != 0;
    }
    m_nLdapHandle = 0;
    m_nSearchId = 0;
    // Returns the bound flag, so false is the result after a successful unbind.
    return m_bBound;
}

bool CLdapAction::Read()
{
    Init();
    // Cleared before the checks, so a failed search leaves an empty list and not the results of an
    // earlier one.
    m_listData.clear();
    if (!m_bBound || m_nLdapHandle == 0) {
        SetTaskActionErrorType(TA_LDAP_NOT_BOUND);
        return false;
    }
    if (m_strNumber.empty()) {
        SetTaskActionErrorType(TA_LDAP_EMPTY_KEY);
        return false;
    }
    // One byte is kept for the terminating zero: a key of 49 characters fits, one of 50 is
    // refused.
    if (m_strNumber.size() >= kKeyBuffer) {
        SetTaskActionErrorType(TA_LDAP_SEARCH_FAILED);
        return false;
    }
    char key[kKeyBuffer];
    memset(key, 0, sizeof(key));
    memcpy(key, m_strNumber.data(), m_strNumber.size());
    if (korvane_ldap_search(&m_nLdapHandle, &m_nSearchId, key) == 0) {
        SetTaskActionErrorType(TA_LDAP_SEARCH_FAILED);
        return false;
    }
    korvane_ldap_node* first = nullptr;
    int count = kResultCount;
    if (korvane_ldap_result(&m_nLdapHandle, m_nSearchId, &count, &first) == 0) {
        SetTaskActionErrorType(TA_LDAP_RESULT_FAILED);
        return false;
    }
    if (m_bSort) {
        QListSort(&first, nullptr);
    }
    SetTaskActionErrorType(TA_NO_ERROR);
    for (korvane_ldap_node* n = first; n != nullptr; n = n->next) {
        // An exact match keeps only the first node whose number equals the key. Since sorting came
        // earlier, it decides which of several wins. No match is still a success, with an empty
        // list.
        if (m_bExactMatch && strcmp(n->number, key) != 0) {
            continue;
        }
        LDAPITEMINFO item;
        item.strName.assign(n->name, strnlen(n->name, sizeof(n->name)));
        item.strNumber.assign(n->number, strnlen(n->number, sizeof(n->number)));
        m_listData.push_back(item);
        if (m_bExactMatch) {
            break;
        }
    }
    if (first != nullptr) {
        korvane_ldap_memfree(first);
    }
    MyUnBind();
    return true;
}

}  // namespace NS_TA

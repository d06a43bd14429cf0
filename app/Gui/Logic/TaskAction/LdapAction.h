// One directory search against the configured LDAP server (request type 3,
// always on the worker "ThreadPostLDAP", so searches never overlap).
#pragma once

#include <list>
#include <string>

#include "TaskAction/TaskAction.h"

struct korvane_ldap_node;

namespace NS_TA {

// One result: a name and a number.
struct LDAPITEMINFO {
    std::string strName;
    std::string strNumber;
    LDAPITEMINFO() = default;
    LDAPITEMINFO(const LDAPITEMINFO&) = default;
    LDAPITEMINFO& operator=(const LDAPITEMINFO&) = default;
    ~LDAPITEMINFO() = default;
};

class CLdapAction : public CTaskAction {
public:
    CLdapAction();
    ~CLdapAction() override;

    // Read() when the read flag is set, else Write().
    bool Exec() override;
    // The search.
    bool Read();
    // An LDAP job never writes: error 60, true.
    bool Write();

    // Set by the creator before TaskAction_ExecAction.
    void SetNumber(const std::string& key) { m_strNumber = key; }
    void SetSort(bool on) { m_bSort = on; }
    void SetExactMatch(bool on) { m_bExactMatch = on; }
    bool IsSort() const { return m_bSort; }
    bool IsExactMatch() const { return m_bExactMatch; }

    std::list<LDAPITEMINFO>* GetDataList() { return &m_listData; }
    std::string GetNumber() const { return m_strNumber; }

    bool Init() { return MyBind(); }
    bool Final() { return MyUnBind(); }

private:
    bool MyBind();
    bool MyUnBind();

    int m_nLdapHandle;
    std::list<LDAPITEMINFO> m_listData;
    std::string m_strNumber;
    bool m_bSort;
    bool m_bBound;
    bool m_bExactMatch;
    int m_nSearchId;
};

// Order of two results: names without regard to case, then numbers.
int Ldap_CmpNode(const korvane_ldap_node* a, const korvane_ldap_node* b);
// Sorts the chain starting at *first and ending before end in place (stable).
void QListSort(korvane_ldap_node** first, korvane_ldap_node* end);

}  // namespace NS_TA

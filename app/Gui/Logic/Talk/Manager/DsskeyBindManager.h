// Line-key binding: which DSS keys show which session, and the re-lighting of
// a session's keys after it changed.
#pragma once

#include <list>
#include <utility>
#include <vector>

#include "qel/types.h"

class CAccount;
class CBaseSession;
class CDssKeyBindSession;

// The keys of one session (not owned).
struct DsskeyBindData {
    CDssKeyBindSession* pLineKey = nullptr;
    CDssKeyBindSession* pHostKey = nullptr;
};

class CDsskeyBindManager {
public:
    static CDsskeyBindManager& GetInstance();

    bool AddBinder(CBaseSession* session, CDssKeyBindSession* key, bool asLineKey);
    bool AddBinder(CBaseSession* session, CAccount* account);
    bool DeleteBindBySession(CBaseSession* session);
    bool DeleteBindByDsskey(CDssKeyBindSession* key);
    bool ModifySession(CBaseSession* from, CBaseSession* to);
    bool ModifyDsskey(CDssKeyBindSession* oldKey, CDssKeyBindSession* newKey, bool asLineKey);
    CDssKeyBindSession* GetDsskeyBySession(CBaseSession* session, bool lineKey) const;
    CBaseSession* GetSessionByDsskey(CDssKeyBindSession* key) const;
    CDssKeyBindSession* GetHostDsskeyBySession(CBaseSession* session) const;
    // Queues the session for re-lighting.
    void ProcessAfterBind(CBaseSession* session);
    // Re-lights every queued session.
    void ProcessAfterBind();
    bool OnTimer(QEL_WPARAM timerId);

private:
    CDsskeyBindManager();
    CDsskeyBindManager(const CDsskeyBindManager&) = delete;
    CDsskeyBindManager& operator=(const CDsskeyBindManager&) = delete;

    std::list<std::pair<CBaseSession*, DsskeyBindData>> m_listBind;
    std::vector<int> m_vecPending;
};

// Text messages of the lines (least form, see the header). Main thread only.
#include "Setting/LineSettings/TextMessageController.h"

#include <map>

namespace {
// Kept apart from the counts by line: setting one does not change the other, so the total need not
// equal their sum.
int g_totalUnread = 0;
std::map<int, int>& unreadByLine()
{
    static std::map<int, int> counts;
    return counts;
}
}  // namespace

namespace NS_SETTING {

CTextMessageController* CTextMessageController::m_pInstance = nullptr;

CTextMessageController* CTextMessageController::GetInstance()
{
    if (m_pInstance == nullptr) {
        m_pInstance = new CTextMessageController();
    }
    return m_pInstance;
}

void CTextMessageController::ReleaseInstance()
{
    delete m_pInstance;
    m_pInstance = nullptr;
}

// Uses find rather than the index operator, so asking about an unknown line gives 0 without adding
// an entry.
int CTextMessageController::GetAccountUnRead(int line) const
{
    const auto it = unreadByLine().find(line);
    return it != unreadByLine().end() ? it->second : 0;
}

int CTextMessageController::GetTotalUnRead() const
{
    return g_totalUnread;
}

}  // namespace NS_SETTING

namespace setting_placeholder {
void SetTotalUnReadMessage(int count)
{
    g_totalUnread = count < 0 ? 0 : count;
}

void SetAccountUnRead(int lineId, int count)
{
    if (count <= 0) {
        unreadByLine().erase(lineId);
    } else {
        unreadByLine()[lineId] = count;
    }
}
}  // namespace setting_placeholder

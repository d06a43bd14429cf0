// Text messages of the lines: the unread counts the keys and the idle screen
// show. Least form until the line settings are built (see
// docs/placeholders.md): no messages are stored; the counts are those a test
// sets.
#pragma once

namespace NS_SETTING {

class CTextMessageController {
public:
    static CTextMessageController* GetInstance();
    static void ReleaseInstance();
    int GetAccountUnRead(int line) const;
    int GetTotalUnRead() const;

    CTextMessageController(const CTextMessageController&) = delete;
    CTextMessageController& operator=(const CTextMessageController&) = delete;

private:
    CTextMessageController() = default;
    ~CTextMessageController() = default;
    static CTextMessageController* m_pInstance;
};

}  // namespace NS_SETTING

namespace setting_placeholder {
// Unread messages over all lines the placeholder reports (tests).
void SetTotalUnReadMessage(int count);
// Unread messages of one line the placeholder reports (tests; 0 clears).
void SetAccountUnRead(int lineId, int count);
}  // namespace setting_placeholder

// Balance query of a prepaid line: on the user's request the phone downloads
// a small XML answer from the line's balance link and tells the screens
// through notifications 2721 to 2724. The download runs as a network file job
// on a task-action worker; everything here runs on the main thread.
#pragma once

#include "TaskAction/taskaction_api.h"
#include "qel/trace.h"

// Notifications of the balance query (sent with flag true).
enum {
    BALANCE_MSG_LOADING = 2721,  // wParam the balance id at the time, lParam 0: show the waiting box
    BALANCE_MSG_RESULT = 2722,   // wParam line id, lParam 1 when the result code is 0: result ready
    BALANCE_MSG_FAILED = 2723,   // wParam line id, lParam 0: download failed or answer not understood
    BALANCE_MSG_DROPPED = 2724,  // wParam line id, lParam 0: dropped because a call is in progress
};

class CGetBalance : public NS_TA::CTaskActionCallbackBase {
public:
    enum { TEXT_SIZE = 100 };

    static CGetBalance& GetInstance();

    // Starts a download for the line; false when one is loading already, the
    // line does not qualify or no job could be made.
    bool LoadBalance(int id);
    void ShowLoadingBalance();
    // The running download's result is dropped; idle at once.
    void CancelLoad();
    bool IsLoadingBalance() const { return m_bLoading; }
    bool IsCanceled() const { return m_bCanceled; }
    int GetBalanceID() const { return m_iBalanceId; }
    void SetBalanceID(int id) { m_iBalanceId = id; }

    // Completes a balance link without a query of its own with
    // "sip_balance?sipuid=$sipuid&password=$password".
    static void AddLinkHidePart(std::string& link);

    void OnTaskActionCallback(NS_TA::CTaskAction* pTaskAction) override;
    // Fills the record from the answer file; false (record unchanged) when the
    // file cannot be read or lacks the elements of an answer.
    bool ParseBalance(const char* file);
    bool ProcessBalanceResult(bool ok, int id);

    // ---- the last result (kept until the next understood answer)
    int GetResultCode() const { return m_iResult; }
    const char* GetTitle() const { return m_szTitle; }
    const char* GetAccount() const { return m_szAccount; }
    const char* GetText() const { return m_szText; }

private:
    CGetBalance() = default;
    ~CGetBalance() override = default;
    CGetBalance(const CGetBalance&) = delete;
    CGetBalance& operator=(const CGetBalance&) = delete;

    int m_iBalanceId = -1;
    bool m_bLoading = false;
    bool m_bCanceled = false;
    int m_iResult = 0;
    char m_szTitle[TEXT_SIZE] = {};
    char m_szAccount[TEXT_SIZE] = {};
    char m_szText[TEXT_SIZE] = {};
    // The download whose result is awaited (null: none).
    NS_TA::CNetworkFileAction* m_pJob = nullptr;
    // The line's password and its query form, masked in every log line
    // while the last request carries them (replaced by the next request).
    platform::ScopedLogSecret m_secretPassword;
    platform::ScopedLogSecret m_secretQueryPassword;
};

// The query text of a value: every byte but the unreserved characters of a
// URI (letters, digits, "-", ".", "_", "~") as %XX.
std::string balance_EscapeQueryValue(const std::string& value);
// A text put in a result field: at most 99 bytes and its NUL, cut back only as
// far as needed not to split a UTF-8 character.
void balance_CopyField(char (&out)[CGetBalance::TEXT_SIZE], const std::string& text);

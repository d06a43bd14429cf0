// Balance query and the balance entry of the exported line functions.
#include "Account/GetBalance.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include <pugixml.hpp>

#include "Account/AccountManager.h"
#include "Account/acc_api.h"
#include "Talk/talk_api.h"
#include "qel/msgqueue.h"
#include "qel/paths.h"
#include "qel/trace.h"

namespace {

const int kLog = 11;
const char* const kAnswerFile = "/tmp/XmlBalanceFile.xml";
// The $ names are placeholders that LoadBalance fills in after this part has been added to the
// link.
const char* const kQueryPart = "sip_balance?sipuid=$sipuid&password=$password";
// The answer's attributes keep their blanks: each field is trimmed as its
// own rule says (the title is not).
const unsigned int kParseOptions = pugi::parse_default;

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty, as an empty one is found at every
// position.
void replaceAll(std::string& text, const std::string& what, const std::string& with)
{
    for (size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + with.size())) {
        text.replace(pos, what.size(), with);
    }
}

// Cuts blanks, CR and LF at both ends but keeps those inside; tabs are not cut. Null and all-blank
// texts both give an empty string.
std::string trimmed(const char* text)
{
    std::string s = text != nullptr ? text : "";
    const char* blanks = " \r\n";
    const size_t first = s.find_first_not_of(blanks);
    if (first == std::string::npos) {
        return std::string();
    }
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

}  // namespace

void balance_CopyField(char (&out)[CGetBalance::TEXT_SIZE], const std::string& text)
{
    size_t n = text.size();
    if (n > CGetBalance::TEXT_SIZE - 1) {
        n = CGetBalance::TEXT_SIZE - 1;
        // The character holding the first byte left out starts at most three
        // bytes earlier; only a well-formed character split in two moves the cut.
        const auto byte = [&text](size_t i) { return static_cast<unsigned char>(text[i]); };
        size_t start = n;
        // Walks back over UTF-8 continuation bytes (10xxxxxx) to the byte that may start the
        // character being cut.
        while (start > 0 && n - start < 3 && (byte(start) & 0xC0) == 0x80) {
            --start;
        }
        if (start < n) {
            const unsigned char lead = byte(start);
            const size_t length = (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
            // Example: a three-byte character at bytes 98 to 100 with the cut at 99. The walk
            // stops at 98, and 98 + 3 is past 99, so the cut moves to 98. Stray continuation bytes
            // after a complete character leave the cut where it is.
            if (length != 0 && start + length > n) {
                n = start;
            }
        }
    }
    memcpy(out, text.data(), n);
    out[n] = '\0';
}

std::string balance_EscapeQueryValue(const std::string& value)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    // The loop variable is unsigned so that the shift gives an index from 0 to 15 for bytes above
    // 127 too; "@" becomes %40.
    for (unsigned char c : value) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        }
    }
    return out;
}

CGetBalance& CGetBalance::GetInstance()
{
    static CGetBalance instance;
    return instance;
}

void CGetBalance::AddLinkHidePart(std::string& link)
{
    // A link with a "?" already has its own query and stays as it is. Otherwise "host/pay" becomes
    // "host/pay/" plus the query part, with the slash added only when the link lacks one.
    if (link.empty() || link.find('?') != std::string::npos) {
        return;
    }
    if (link.back() != '/') {
        link += '/';
    }
    link += kQueryPart;
}

bool CGetBalance::LoadBalance(int id)
{
    // One awaited download at a time, since there is a single job pointer and a single answer file
    // name.
    if (id == -1 || m_bLoading) {
        return false;
    }
    CAccount* line = CAccountManager::GetInstance()->GetAccountByAccountId(id);
    if (line == nullptr || !line->GetBalanceSwtich() || !line->IsAccountUsable() || line->GetBalanceLink().IsEmpty() ||
        line->IsDirectIPAccount()) {
        return false;
    }
    std::string link = static_cast<const char*>(line->GetBalanceLink());
    // Must come before the replacements, because the added part brings the placeholders they fill.
    AddLinkHidePart(link);
    if (link.compare(0, 7, "http://") != 0 && link.compare(0, 8, "https://") != 0) {
        link = "http://" + link;
    }
    // The values go into the query escaped, so no character of theirs can
    // change the request.
    replaceAll(link, "$session_id", "");
    // The "@" between user and server stays literal while one inside a value becomes %40. An
    // escaped "$" is %24, so a user name cannot bring in a placeholder for the later replacement.
    replaceAll(link, "$sipuid",
               balance_EscapeQueryValue(line->GetUserName()) + "@" + balance_EscapeQueryValue(line->GetServerName()));
    const std::string plainPassword = static_cast<const char*>(line->GetPasswd());
    const std::string password = balance_EscapeQueryValue(plainPassword);
    // The request is logged on its way (download library, task actions).
    const bool carried = link.find("$password") != std::string::npos;
    m_secretPassword.set(carried ? plainPassword : std::string());
    m_secretQueryPassword.set(carried ? password : std::string());
    replaceAll(link, "$password", password);

    NS_TA::CNetworkFileAction* job = TaskAction_CreateNetworkFileAction(kAnswerFile, link.c_str());
    if (job == nullptr) {
        return false;
    }
    job->SetSync(false);
    job->SetRead(true);
    job->SetCallback(this);
    // The line id travels with the job: acc_LoadBalance resets the stored balance id long before
    // the answer arrives.
    job->SetExtraParam(id);
    // A job that did not start brings no callback to destroy it, so it is destroyed here and the
    // loading state stays untouched.
    if (!TaskAction_ExecAction(job)) {
        app_log(kLog, APP_LOG_WARNING, "Load balance: job of line %d not started\n", id);
        TaskAction_DestroyNetworkFileAction(job);
        return false;
    }
    m_pJob = job;
    m_bCanceled = false;
    m_bLoading = true;
    return true;
}

void CGetBalance::ShowLoadingBalance()
{
    QelMsgHandler_NotifyApp(true, BALANCE_MSG_LOADING, static_cast<QEL_WPARAM>(m_iBalanceId), 0);
}

// The download itself runs on. m_pJob is kept so that its callback can still be matched and its
// result discarded; a new LoadBalance may replace the pointer in the meantime.
void CGetBalance::CancelLoad()
{
    m_bLoading = false;
    m_bCanceled = true;
}

// Ends the life of a network file job: each path past the type check destroys it exactly once. The
// cast below relies on that check.
void CGetBalance::OnTaskActionCallback(NS_TA::CTaskAction* pTaskAction)
{
    if (pTaskAction == nullptr || pTaskAction->GetRequestType() != NS_TA::TA_REQUEST_NETWORK_FILE) {
        return;
    }
    auto* job = static_cast<NS_TA::CNetworkFileAction*>(pTaskAction);
    if (job != m_pJob) {
        // A download cancelled before the one now awaited.
        TaskAction_DestroyNetworkFileAction(job);
        return;
    }
    // The state is cleared before the result is handled, so the query already counts as idle when
    // the notifications go out.
    m_pJob = nullptr;
    m_bLoading = false;
    if (m_bCanceled) {
        TaskAction_DestroyNetworkFileAction(job);
        return;
    }
    bool ok = job->IsOperationSucceed();
    if (ok) {
        ok = ParseBalance(kAnswerFile);
    }
    // The result is processed before the job is destroyed because the line id is read from it.
    ProcessBalanceResult(ok, job->GetExtraParam());
    TaskAction_DestroyNetworkFileAction(job);
}

// Works on local values and writes the members only after the last check, which is how a bad
// answer leaves the earlier record intact.
bool CGetBalance::ParseBalance(const char* file)
{
    if (file == nullptr) {
        return false;
    }
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_file(platform::devicePath(file).c_str(), kParseOptions);
    if (!parsed) {
        app_log(kLog, APP_LOG_WARNING, "Load balance: answer not readable (%s)\n", parsed.description());
        return false;
    }
    // A lookup on an empty pugixml node gives another empty node, so both steps can be tested
    // together.
    pugi::xml_node protocol = doc.child("protocol");
    pugi::xml_node response = protocol.child("response");
    if (!protocol || !response) {
        app_log(kLog, APP_LOG_WARNING, "Load balance: answer without protocol/response\n");
        return false;
    }
    // An answer without a result element counts as 0, success, and so does one whose result is not
    // a number, as strtol gives 0 for it.
    int result = 0;
    if (pugi::xml_node node = response.child("result")) {
        result = static_cast<int>(strtol(trimmed(node.child_value()).c_str(), nullptr, 10));
    }
    std::string account;
    std::string text;
    // For an error code the comment becomes the text and the account stays empty; an error without
    // a comment is still an understood answer.
    if (result != 0) {
        if (pugi::xml_node comment = response.child("comment")) {
            text = trimmed(comment.child_value());
        }
    } else {
        pugi::xml_node balance = response.child("balance");
        if (!balance) {
            // A success without an amount is no balance at all.
            app_log(kLog, APP_LOG_WARNING, "Load balance: answer without balance\n");
            return false;
        }
        account = trimmed(balance.attribute("mbaccount").value());
        // Value "12.50" and currency "EUR" give "12.50 EUR". The trim removes the joining blank
        // when either one is absent.
        text = trimmed((std::string(balance.attribute("value").value()) + " " +
                        balance.attribute("currency").value())
                           .c_str());
    }
    m_iResult = result;
    balance_CopyField(m_szTitle, protocol.attribute("namespace").value());
    balance_CopyField(m_szAccount, account);
    balance_CopyField(m_szText, text);
    return true;
}

bool CGetBalance::ProcessBalanceResult(bool ok, int id)
{
    // Checked first, so during a call neither a result nor a failure is shown. A parsed record
    // stays stored all the same.
    if (talkLogic_SessionExist(false)) {
        QelMsgHandler_NotifyApp(true, BALANCE_MSG_DROPPED, static_cast<QEL_WPARAM>(id), 0);
        return false;
    }
    app_log(kLog, APP_LOG_WARNING, "Load balance [%d][%d]\n", ok ? 1 : 0, m_iResult != 0 ? 1 : 0);
    if (!ok) {
        QelMsgHandler_NotifyApp(true, BALANCE_MSG_FAILED, static_cast<QEL_WPARAM>(id), 0);
        return false;
    }
    // The title falls back to "Warning" for an error code, else to the line's user name, else to
    // "Charge". ParseBalance rewrites the title with the next understood answer, so a fallback
    // does not carry over.
    if (m_szTitle[0] == '\0') {
        if (m_iResult != 0) {
            balance_CopyField(m_szTitle, "Warning");
        } else {
            CAccount* line = CAccountManager::GetInstance()->GetAccountByAccountId(id);
            const std::string user = line != nullptr ? line->GetUserName() : std::string();
            balance_CopyField(m_szTitle, user.empty() ? std::string("Charge") : user);
        }
    }
    QelMsgHandler_NotifyApp(true, BALANCE_MSG_RESULT, static_cast<QEL_WPARAM>(id), m_iResult == 0 ? 1 : 0);
    return true;
}

// ---------------------------------------------------------------- acc_*

bool acc_IsLoadingBalance()
{
    return CGetBalance::GetInstance().IsLoadingBalance();
}

void acc_SetBalanceID(int id)
{
    CGetBalance::GetInstance().SetBalanceID(id);
}

void acc_LoadBalance(int id)
{
    CGetBalance& balance = CGetBalance::GetInstance();
    // -1 stands for the stored line. If that is -1 too, nothing new is started and only the
    // waiting box of a running query is shown again.
    if (id == -1) {
        id = balance.GetBalanceID();
    }
    if (id == -1) {
        if (balance.IsLoadingBalance() && !balance.IsCanceled()) {
            app_log(kLog, APP_LOG_WARNING, "Popup Load Balance Box Again !\n");
            balance.ShowLoadingBalance();
        }
        return;
    }
    if (balance.LoadBalance(id)) {
        balance.ShowLoadingBalance();
    }
    // Reset last, as ShowLoadingBalance sends the stored id with its notification. It is reset
    // even when no download was started.
    balance.SetBalanceID(-1);
}

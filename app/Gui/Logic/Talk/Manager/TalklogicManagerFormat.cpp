// The call-out road's formatting: the dialled text and the call's line become
// the request URI and the remote party of the call information (plain numbers
// through the dial plan and the area code, IP addresses and lines that are
// not usable on the direct-IP line), and the call id is drawn.
#include <cctype>
#include <string>

#include "Account/Account.h"
#include "Account/AccountManager.h"
#include "CommonUnits/Access/EmergencyManager.h"
#include "CommonUnits/Keys/FeatureCode.h"
#include "Talk/Common/CallInfo.h"
#include "Talk/Common/CommonFunctions.h"
#include "Talk/DialRule/DialRuleController.h"
#include "Talk/Manager/TalklogicManager.h"
#include "Talk/Manager/TalklogicManagerText.h"
#include "Talk/talk_api.h"
#include "platform/device.h"
#include "qel/trace.h"

namespace talk_text {

namespace {
// The cast matters: std::isspace is undefined for negative values, which a plain char holds for
// bytes above 127 where char is signed.
bool isSpace(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}
// The %s part from pos: white space skipped, then the run up to the next.
std::string wordFrom(const std::string& text, size_t pos)
{
    while (pos < text.size() && isSpace(text[pos])) {
        ++pos;
    }
    size_t end = pos;
    while (end < text.size() && !isSpace(text[end])) {
        ++end;
    }
    return text.substr(pos, end - pos);
}
}  // namespace

int ScanUserAndHost(const std::string& text, bool withScheme, size_t max, std::string& user, std::string& host)
{
    user.clear();
    host.clear();
    size_t pos = 0;
    if (withScheme) {
        if (text.compare(0, 4, "sip:") != 0) {
            return 0;
        }
        pos = 4;
    }
    const size_t at = text.find('@', pos);
    const size_t end = at == std::string::npos ? text.size() : at;
    if (end == pos) {
        return 0;
    }
    if (end - pos > max) {
        return -1;
    }
    user = text.substr(pos, end - pos);
    if (at == std::string::npos) {
        return 1;
    }
    const std::string word = wordFrom(text, at + 1);
    if (word.size() > max) {
        // The user was already stored, so it is cleared again to keep a refused text from leaving
        // half a result.
        user.clear();
        return -1;
    }
    host = word;
    return host.empty() ? 1 : 2;
}

// Same return values as ScanUserAndHost. The key includes its leading '&' and has to stand at the
// first '&' of the text: with "&local_number=", the text "100&local_number=200" gives "100", "200"
// and 2, while "100&x=1&local_number=200" gives "100" and 1.
int ScanKeyedPair(const std::string& text, const std::string& key, size_t max, std::string& first,
                  std::string& second)
{
    first.clear();
    second.clear();
    const size_t amp = text.find('&');
    const size_t end = amp == std::string::npos ? text.size() : amp;
    if (end == 0) {
        return 0;
    }
    if (end > max) {
        return -1;
    }
    first = text.substr(0, end);
    if (amp == std::string::npos || text.compare(amp, key.size(), key) != 0) {
        return 1;
    }
    const std::string word = wordFrom(text, amp + key.size());
    if (word.size() > max) {
        first.clear();
        return -1;
    }
    second = word;
    return second.empty() ? 1 : 2;
}

// The scheme is set aside and put back afterwards, so HidePSW gets only what follows it.
std::string MaskedForLog(const std::string& text)
{
    if (text.compare(0, 4, "sip:") == 0) {
        return "sip:" + HidePSW(text.substr(4));
    }
    return HidePSW(text);
}

bool IsDirectAddress(const std::string& text)
{
    if (IsValidIP(text.c_str())) {
        return true;
    }
    const size_t colon = text.find(':');
    if (colon == std::string::npos || text.find(':', colon + 1) != std::string::npos) {
        return false;
    }
    const std::string address = text.substr(0, colon);
    const std::string port = text.substr(colon + 1);
    // The digit and length checks must come before std::stol, which throws on text without a
    // number and on overflow. Five digits reach at most 99999, which the range check below then
    // rejects.
    if (!netIsValidIPV4(address.c_str()) || port.empty() || port.size() > 5 || !IsAllDigit(port.c_str())) {
        return false;
    }
    const long value = std::stol(port);
    return value >= 1 && value <= 65535;
}

}  // namespace talk_text

namespace {

const size_t kPartMax = 127;

// A call id no live call and no pending feature-code call uses.
int drawCallId()
{
    int id = GetRand();
    // The limit of 1000 redraws keeps the call-out from hanging here when draws keep colliding.
    for (int tries = 0; tries < 1000 && (talkLogic_IsCallIdInUse(id) || CFeatureCode::GetInstance()->IsCodeCallId(id));
         ++tries) {
        id = GetRand();
    }
    return id;
}

}  // namespace

// dialled is both input and output: on success it holds the request URI, while callInfo gets the
// line, the call id and the remote party. Text without '@' may go through GetReplaceNumber; text
// with '@' never does. When a later step returns false, m_pSipAccount may already have been
// changed.
bool CTalklogicManager::FormatAccountAndNumber(CCallInfo* callInfo, std::string& dialled, const char* name, bool format)
{
    if (callInfo == nullptr || name == nullptr) {
        return false;
    }
    CAccountManager* lines = CAccountManager::GetInstance();
    CAccount* line = callInfo->m_pSipAccount;
    std::string number = dialled;
    std::string server = line != nullptr ? line->GetServerName() : std::string();
    // Remembered before any switch to the direct-IP line, because m_pLogAccount gets this original
    // line at the end.
    CAccount* unusable = line != nullptr && !line->IsAccountUsable() ? line : nullptr;

    if (dialled.find('@') == std::string::npos) {
        std::string dotted = number;
        ReplaceChar(dotted, '*', '.');
        const bool address = talk_text::IsDirectAddress(dotted);
        if (!address && format) {
            GetReplaceNumber(number, callInfo->GetAccountID());
        }
        if (!address && unusable == nullptr) {
            if (line != nullptr && line->IsDirectIPAccount()) {
                server.clear();
            }
        } else {
            CAccount* direct = lines->GetDirectIPAccount();
            if (direct == nullptr) {
                app_log(TALK_LOG_MODULE, TALK_LOG_WARN, "[TALK] FormatAccountAndNumber: no direct-IP line\n");
                return false;
            }
            callInfo->m_pSipAccount = direct;
            // A plain number whose line is not usable skips this block: it goes out on the
            // direct-IP line but keeps its own line's server name in the URI.
            if (address) {
                // An IPv6 address has a colon too: its first group is the
                // user, the whole address the host (which the SIP client puts
                // in brackets), so the user part of the URI holds no colon.
                const size_t colon = dotted.find(':');
                if (colon == std::string::npos) {
                    number = dotted;
                    server = dotted + ":5060";
                } else {
                    number = dotted.substr(0, colon);
                    server = dotted;
                }
            }
        }
        std::string user = number;
        RemoveInvalidChar(user);
        dialled = "sip:" + user + "@" + server;
    } else {
        // Only the line changes here. server still holds the first line's name, which the host is
        // compared with further down.
        if (line != nullptr && !line->IsAccountUsable()) {
            line = lines->GetDirectIPAccount();
            callInfo->m_pSipAccount = line;
        }
        if (line == nullptr) {
            app_log(TALK_LOG_MODULE, TALK_LOG_WARN, "[TALK] FormatAccountAndNumber: no line for %s\n",
                    talk_text::MaskedForLog(dialled).c_str());
            return false;
        }
        std::string user;
        std::string host;
        const bool scheme = dialled.compare(0, 4, "sip:") == 0;
        const int parts = talk_text::ScanUserAndHost(dialled, scheme, kPartMax, user, host);
        if (parts < 0) {
            app_log(TALK_LOG_MODULE, TALK_LOG_WARN, "[TALK] FormatAccountAndNumber: a part of %zu characters refused\n",
                    dialled.size());
            return false;
        }
        if (parts >= 1 && IsValidIP(user.c_str())) {
            CAccount* direct = lines->GetDirectIPAccount();
            if (direct == nullptr) {
                app_log(TALK_LOG_MODULE, TALK_LOG_WARN, "[TALK] FormatAccountAndNumber: no direct-IP line\n");
                return false;
            }
            callInfo->m_pSipAccount = direct;
            number = user;
            server = user + ":5060";
            dialled = "sip:" + number + "@" + server;
        } else if (user.empty() || host.empty()) {
            // With a part missing no URI is built: dialled is only stripped, and number and server
            // keep their starting values.
            RemoveInvalidChar(dialled);
        } else {
            ReplaceChar(host, '*', '.');
            std::string cleanUser = user;
            RemoveInvalidChar(cleanUser);
            // The remote number stays short when the host is the line's own server. "100@pbx" is
            // recorded as "100" on a line of server pbx and as "100@pbx" on another; the URI is
            // "sip:100@pbx" both times.
            number = host == server ? user : cleanUser + "@" + host;
            dialled = "sip:" + cleanUser + "@" + host;
        }
    }

    if (unusable != nullptr) {
        callInfo->m_pLogAccount = unusable;
    }
    callInfo->m_iCallID = drawCallId();
    callInfo->m_eCallType = 1;
    RemoveInvalidChar(number);
    callInfo->m_tRemoteInfo.m_strNumber = number;
    callInfo->m_tRemoteInfo.m_strServer = server;
    callInfo->m_tRemoteInfo.m_strDisplayName = name;
    callInfo->SetContactInfo(true);
    // Tested after SetContactInfo, so the number stands in only if the name is still empty by
    // then.
    if (callInfo->m_tRemoteInfo.m_strDisplayName.empty()) {
        callInfo->m_tRemoteInfo.m_strDisplayName = callInfo->m_tRemoteInfo.m_strNumber;
    }
    return true;
}

void CTalklogicManager::GetReplaceNumber(std::string& number, int accountId)
{
    // Emergency numbers leave before any rule is applied, so neither the dial plan nor an area
    // code can alter them.
    if (NS_CU::CEmergencyManager::GetInstance()->IsEmergencyNumber(number, false)) {
        return;
    }
    CDialRuleController* rules = CDialRuleController::GetControllerInstance();
    std::string out;
    // The first rule that applies wins: a number replaced by the dial plan gets no area code, and
    // one that neither call changes stays as dialled.
    if (rules->GetReplaceNumber(number, out, false, accountId)) {
        number = out;
        return;
    }
    if (rules->GetAreaCodeNumber(number, out, accountId)) {
        number = out;
    }
}

// Make-call requests of other processes (PHONE_MSG_MAKE_CALL): the text gives
// the number and a local number or a user name, wParam the line and the
// display name; the call goes through the exported call-out. The request is
// answered 1 when a call was placed, 0 when none was.
#include <cstring>
#include <string>

#include "Account/Account.h"
#include "Account/AccountManager.h"
#include "Talk/Common/CommonFunctions.h"
#include "Talk/Manager/TalklogicManager.h"
#include "Talk/Manager/TalklogicManagerText.h"
#include "Talk/talk_api.h"
#include "config/configParser.h"
#include "qel/msgqueue.h"
#include "qel/trace.h"

namespace {

// The number and the second part of the text hold 127 characters each; the
// user and host of a SIP-style number 99 each.
const size_t kTextPartMax = 127;
const size_t kSipPartMax = 99;

}  // namespace

int CTalklogicManager::ProcessMakeCallMessage(QEL_MsgQueueHelper::msgObject& msg)
{
    ExitOtherModule();
    // The text ends at its first NUL inside the block, or with the block.
    const char* data = static_cast<const char*>(msg.GetExtraData());
    const int size = msg.GetExtraSize();
    const std::string text = data != nullptr && size > 0 ? std::string(data, strnlen(data, static_cast<size_t>(size)))
                                                         : std::string();
    const int form = static_cast<int>(msg.lParam);
    CallOut_Param param;
    std::string number;
    std::string second;  // the local number (form 2) or the user name (form 0)
    int parts = 0;
    if (form == 2) {
        parts = talk_text::ScanKeyedPair(text, "&local_number=", kTextPartMax, number, second);
        param.m_bIntercom = true;
        param.m_strLocalNumber = second;
    } else if (form == 0) {
        parts = talk_text::ScanKeyedPair(text, "&specify_number=", kTextPartMax, number, second);
        if (parts >= 0 && parts != 2) {
            number = text;
            second.clear();
        }
    } else {
        number = text;
    }
    if (parts < 0 || number.size() > kTextPartMax) {
        app_log(TALK_LOG_MODULE, TALK_LOG_WARN, "TalkLogic: PHONE_MSG_MAKE_CALL text of %zu characters refused\n",
                text.size());
        return 0;
    }
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "TalkLogic: PHONE_MSG_MAKE_CALL %s->Num:%s, LocalNum:%s  [%d][%d]\n",
            talk_text::MaskedForLog(text).c_str(), talk_text::MaskedForLog(number).c_str(), second.c_str(),
            static_cast<int>(msg.wParam), form);

    // A SIP-style number is dialled as it stands (no dial plan, no area code).
    std::string user;
    std::string host;
    int sipParts = talk_text::ScanUserAndHost(number, true, kSipPartMax, user, host);
    if (sipParts == 0) {
        sipParts = talk_text::ScanUserAndHost(number, false, kSipPartMax, user, host);
    }
    if (sipParts < 0) {
        app_log(TALK_LOG_MODULE, TALK_LOG_WARN, "TalkLogic: PHONE_MSG_MAKE_CALL user or host over %zu characters refused\n",
                kSipPartMax);
        return 0;
    }
    const bool sipStyle = sipParts == 2;
    if (sipStyle) {
        param.m_bFormatNumber = false;
    } else {
        user = number;
        host.clear();
    }

    // wParam: the line, offset to carry the display name or the request that
    // is not carried out.
    unsigned int value = static_cast<unsigned int>(msg.wParam);
    bool carriedOut = true;
    std::string displayName;
    if (value >= 9001 && value <= 19999) {
        value -= 10000;
        carriedOut = false;
    }
    if (value >= 91 && value <= 999) {
        value -= 100;
        displayName = configParser_GetConfigString("DisplayNameValue");
    } else if (value >= 1001 && value <= 1999) {
        value -= 1100;
        displayName = configParser_GetConfigString("DisplayNameValue");
    }
    int accountId = static_cast<int>(value);

    CAccountManager* lines = CAccountManager::GetInstance();
    CAccount* line = nullptr;
    if (accountId == -1) {
        if (form == 0 && !second.empty()) {
            CAccount* named = lines->GetAccountByFullName((second + "@" + host).c_str());
            if (named != nullptr && named->GetServerName() == host && named->IsAccountUsable()) {
                line = named;
            } else {
                line = lines->GetAccountBySIPName(host.c_str(), nullptr);
                if (line == nullptr) {
                    line = lines->GetUsableAccount(false);
                }
            }
        }
        if (line == nullptr) {
            line = lines->GetAccountBySIPName(host.c_str(), nullptr);
            if (line == nullptr) {
                line = lines->GetUsableAccount(false);
            }
        }
        if (line != nullptr && !line->IsAccountUsable()) {
            line = lines->GetAccountByAccountId(-1);
        }
        if (line != nullptr) {
            accountId = line->GetAccountId();
        }
    } else {
        line = lines->GetAccountByAccountId(accountId);
    }
    msg.wParam = static_cast<QEL_WPARAM>(static_cast<intptr_t>(accountId));

    std::string dial = user;
    if (sipStyle && (line == nullptr || line->GetServerName() != host)) {
        dial = user + "@" + host;
    }
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "PHONE_MSG_MAKE_CALL Num:%s, AccountID:%d\n",
            talk_text::MaskedForLog(dial).c_str(), accountId);
    if (!carriedOut) {
        app_log(TALK_LOG_MODULE, TALK_LOG_WARN, "Error!! not implement talklogic_FillCallNum.\n");
        return 0;
    }
    const talk_text::CCallOutWatch watch;
    if (!talkLogic_CallOut(dial, displayName, accountId, &param) || !watch.CallPlaced()) {
        return 0;
    }
    msg.ReplyMessage(1);
    return 1;
}

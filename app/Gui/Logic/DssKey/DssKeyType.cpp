/*
 * Pairs each serialised key type name with its type number and turns a name back into the number.
 * DssKeyType_FromName walks the table from the front and stops at the DT_TYPE_END entry, so that
 * entry has to stay last and a new type goes before it. Some names differ from their constants,
 * such as DTMF for DT_CUSTOM, so one cannot be derived from the other.
 */
#include "DssKey/DssKeyType.h"

#include "DssKey/dsskey_api.h"

const DssKeyTypeName g_DssKeyTypeNames[44] = {
    {"N/A", DT_NA},
    {"Line", DT_LINE},
    {"SpeedDial", DT_SPEEDDIAL},
    {"BLF", DT_BLF},
    {"BLFList", DT_BLFLIST},
    {"VoiceMail", DT_VOICEMAIL},
    {"PickUp", DT_PICKUP},
    {"GroupPickUp", DT_GROUPPICKUP},
    {"CallPark", DT_CALLPARK},
    {"Intercom", DT_INTERCOM},
    {"DTMF", DT_CUSTOM},
    {"Prefix", DT_PREFIX},
    {"LocalGroup", DT_LOCALGROUP},
    {"XMLGroup", DT_XMLGROUP},
    {"XMLBrowser", DT_XMLBROWSER},
    {"LDAP", DT_LDAP},
    {"BroadSoftGroup", DT_BSFTGROUP},
    {"Conference", DT_CONF},
    {"Forward", DT_FWD},
    {"Transfer", DT_TRAN},
    {"Hold", DT_HOLD},
    {"DND", DT_DND},
    {"Redial", DT_REDIAL},
    {"CallReturn", DT_CALLRETURN},
    {"SMS", DT_SMS},
    {"Record", DT_RECORD},
    {"URLRecord", DT_URLRECORD},
    {"Paging", DT_PAGING},
    {"GroupListen", DT_GROUPLISTEN},
    {"PublicHold", DT_PUBLICHOLD},
    {"PrivateHold", DT_PRIVATEHOLD},
    {"ShareLine", DT_SHARELINE},
    {"ACD", DT_ACD},
    {"Autoboard", DT_ZERO},
    {"URL", DT_URL},
    {"HotDesking", DT_HOTDESKING},
    {"Directories", DT_DIRECTORIES},
    {"Meet-me", DT_MEET_ME},
    {"Hoteling", DT_HOTELING},
    {"Trace", DT_ACD_TRACE},
    {"DispCode", DT_DISPCODE},
    {"Emergency", DT_ESCALATE},
    {"GetBalance", DT_GET_BALANCE},
    {"", DT_TYPE_END},
};

int DssKeyType_FromName(const std::string& name)
{
    // The end entry is recognised by its type before its name is compared, so it is never returned
    // as a match.
    for (const DssKeyTypeName* entry = g_DssKeyTypeNames; entry->type != DT_TYPE_END; ++entry) {
        if (name == entry->name) {
            return entry->type;
        }
    }
    return 0;
}

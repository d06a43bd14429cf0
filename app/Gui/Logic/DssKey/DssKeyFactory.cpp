/*
 * Turns a key type number into a new key object and tells whether a type number appears in the
 * table of named types. The two functions share no data: creation follows the switch, the name
 * test follows g_DssKeyTypeNames. A new type therefore has to be entered in both places if it is
 * to be created and also recognised by name. The objects come back unbound, and
 * CDssKey::InitDssKey must run on them before they have a module, an address, a label or a value.
 */
#include "DssKey/DssKeyFactory.h"

#include "DssKey/DssKeyType.h"
#include "DssKey/dsskey_api.h"
#include "DssKey/Keys/DssKeyACD.h"
#include "DssKey/Keys/DssKeyBLF.h"
#include "DssKey/Keys/DssKeyBLFList.h"
#include "DssKey/Keys/DssKeyBSGroup.h"
#include "DssKey/Keys/DssKeyCallPark.h"
#include "DssKey/Keys/DssKeyCallReturn.h"
#include "DssKey/Keys/DssKeyConf.h"
#include "DssKey/Keys/DssKeyCustom.h"
#include "DssKey/Keys/DssKeyDND.h"
#include "DssKey/Keys/DssKeyFavorites.h"
#include "DssKey/Keys/DssKeyForward.h"
#include "DssKey/Keys/DssKeyGroupListen.h"
#include "DssKey/Keys/DssKeyGroupPickUp.h"
#include "DssKey/Keys/DssKeyHold.h"
#include "DssKey/Keys/DssKeyHotDesking.h"
#include "DssKey/Keys/DssKeyHoteling.h"
#include "DssKey/Keys/DssKeyIntercom.h"
#include "DssKey/Keys/DssKeyKeyGuard.h"
#include "DssKey/Keys/DssKeyLDAP.h"
#include "DssKey/Keys/DssKeyLine.h"
#include "DssKey/Keys/DssKeyLocalGroup.h"
#include "DssKey/Keys/DssKeyMeetMeConference.h"
#include "DssKey/Keys/DssKeyNA.h"
#include "DssKey/Keys/DssKeyPaging.h"
#include "DssKey/Keys/DssKeyPickUp.h"
#include "DssKey/Keys/DssKeyPrefix.h"
#include "DssKey/Keys/DssKeyPrivateHold.h"
#include "DssKey/Keys/DssKeyRecord.h"
#include "DssKey/Keys/DssKeyRetrievePark.h"
#include "DssKey/Keys/DssKeySMS.h"
#include "DssKey/Keys/DssKeySpeedDial.h"
#include "DssKey/Keys/DssKeyTransfer.h"
#include "DssKey/Keys/DssKeyURL.h"
#include "DssKey/Keys/DssKeyURLRecord.h"
#include "DssKey/Keys/DssKeyVoiceMail.h"
#include "DssKey/Keys/DssKeyXMLBrowser.h"
#include "DssKey/Keys/DssKeyXMLGroup.h"
#include "DssKey/Keys/DssKeyZero.h"
#include "DssKey/Keys/DsskeyACDTrace.h"
#include "DssKey/Keys/DsskeyDispositionCode.h"
#include "DssKey/Keys/DsskeyEmergencyEscalation.h"
#include "DssKey/Keys/DsskeyGetBalance.h"

// The caller owns the returned object and can delete it through CDssKey, whose destructor is
// virtual. That destructor also puts out the lamp at the key's address, so when a key is replaced,
// the old one should go before the new one lights the same lamp. The type is not passed on to the
// constructors.
CDssKey* DssKeyFactory_Create(int type)
{
    switch (type) {
    case DT_NA:
    // Both types get the same class, so the object's class alone does not tell which of the two
    // was asked for.
    case DT_PUBLICHOLD:
        return new CDssKeyNA();
    case DT_CONF:
        return new CDssKeyConf();
    case DT_FWD:
        return new CDssKeyForward();
    case DT_TRAN:
        return new CDssKeyTransfer();
    case DT_HOLD:
        return new CDssKeyHold();
    case DT_DND:
        return new CDssKeyDND();
    case DT_CALLRETURN:
        return new CDssKeyCallReturn();
    case DT_SMS:
        return new CDssKeySMS();
    case DT_PICKUP:
        return new CDssKeyPickUp();
    case DT_CALLPARK:
        return new CDssKeyCallPark();
    case DT_CUSTOM:
        return new CDssKeyCustom();
    case DT_VOICEMAIL:
        return new CDssKeyVoiceMail();
    case DT_SPEEDDIAL:
        return new CDssKeySpeedDial();
    case DT_INTERCOM:
        return new CDssKeyIntercom();
    case DT_LINE:
        // CDssKey::IsStatusCtrlByRemote casts a key of type DT_LINE to CDssKeyLine to find its
        // account. With another class here the cast would give null and the key would count as not
        // remotely controlled.
        return new CDssKeyLine();
    case DT_BLF:
        return new CDssKeyBLF();
    case DT_URL:
        return new CDssKeyURL();
    case DT_GROUPLISTEN:
        return new CDssKeyGroupListen();
    case DT_PRIVATEHOLD:
        return new CDssKeyPrivateHold();
    case DT_XMLGROUP:
        return new CDssKeyXMLGroup();
    case DT_GROUPPICKUP:
        return new CDssKeyGroupPickUp();
    case DT_PAGING:
        return new CDssKeyPaging();
    case DT_RECORD:
        return new CDssKeyRecord();
    case DT_XMLBROWSER:
        return new CDssKeyXMLBrowser();
    case DT_HOTDESKING:
        return new CDssKeyHotDesking();
    case DT_URLRECORD:
        return new CDssKeyURLRecord();
    case DT_LDAP:
        return new CDssKeyLDAP();
    case DT_BLFLIST:
        return new CDssKeyBLFList();
    case DT_PREFIX:
        return new CDssKeyPrefix();
    case DT_ZERO:
        return new CDssKeyZero();
    case DT_ACD:
        return new CDssKeyACD();
    case DT_LOCALGROUP:
        return new CDssKeyLocalGroup();
    case DT_BSFTGROUP:
        return new CDssKeyBSGroup();
    case DT_GET_BALANCE:
        return new CDsskeyGetBalance();
    case DT_KEYPADLOCK:
        return new CDssKeyKeyGuard();
    case DT_MEET_ME:
        return new CDssKeyMeetMeConference();
    case DT_RETRIEVE_PARK:
        return new CDssKeyRetrievePark();
    case DT_HOTELING:
        return new CDssKeyHoteling();
    case DT_ACD_TRACE:
        return new CDsskeyACDTrace();
    case DT_DISPCODE:
        return new CDsskeyDispositionCode();
    case DT_ESCALATE:
        return new CDsskeyEmergencyEscalation();
    case DT_DIRECTORIES:
        // Directory keys run on the favorites class, so a change to that class changes this type
        // too.
        return new CDssKeyFavorites();
    default:
        // An unlisted type gives null rather than a placeholder key, so the result needs a test
        // before InitDssKey is called on it.
        return nullptr;
    }
}

bool DssKeyFactory_IsNamedType(int type)
{
    // A linear search that stops at the first match, so a type entered twice does no harm.
    // DSSKEY_NAMED_TYPE_COUNT must not exceed the length of the table, or the loop reads past its
    // end.
    for (int i = 0; i < DSSKEY_NAMED_TYPE_COUNT; ++i) {
        if (g_DssKeyTypeNames[i].type == type) {
            return true;
        }
    }
    return false;
}

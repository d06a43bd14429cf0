// The screens framework's key screen: the lamps and labels of the line keys,
// the memory keys and the expansion-module keys. The stand-in journals every
// call with its arguments (platform/journal.h).
#pragma once

#include "DssKey/DssKeyInfo.h"

struct DssKeyLogicData;

// Lamp colours and flash kinds of the key screen.
enum DSS_KEY_COLOR_TYPE : int {
    DSS_KEY_COLOR_RED = 0,
    DSS_KEY_COLOR_GREEN = 1,
    DSS_KEY_COLOR_ORANGE = 2,
};
enum DSS_KEY_FLUSH_TYPE : int {
    DSS_KEY_REFRESH_STEADY = 0,
    DSS_KEY_REFRESH_SLOW = 1,
    DSS_KEY_REFRESH_KIND2 = 2,
    DSS_KEY_REFRESH_FAST = 3,
    DSS_KEY_REFRESH_KIND4 = 4,
};

// Lights the lamp of key keyIndex of expansion module expIndex (-1: the
// line-key panel).
void dsskeyUI_TurnOnLight(int keyIndex, DSS_KEY_COLOR_TYPE color, DSS_KEY_FLUSH_TYPE flush, int arg, int expIndex);
void dsskeyUI_TurnOffLight(int keyIndex, int expIndex);
// Redraws a key from its record.
void dsskeyUI_RefreshDsskey(DssKeyLogicData& data);
// The page key of the page that holds a key.
void dsskeyUI_TurnOnPageBtnLight(DSSKEYINFO key, DSS_KEY_COLOR_TYPE color, DSS_KEY_FLUSH_TYPE flush, int arg);
void dsskeyUI_TurnOffPageBtnLight(DSSKEYINFO key);
// Stops the flashing of a page of expansion module expIndex.
void dsskeyUI_StopEXPPageFlash(int expIndex, int page);
// Opens the configuration page of a key.
void dsskeyUI_EnterDssKeyConfigPage(int moduleType, int keyIndex, int expIndex);
// Turns the page tips of the key screens on (1) or off (0).
void dsskey_SwitchPageTip(int on);
// Redraws the expansion modules.
void dsskeyUI_RefreshEXP();

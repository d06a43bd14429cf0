// BLF lists and the automatic BLF list of the key library.
#pragma once

// Automatic BLF list: lays the server's BLF lists out on free keys.
void AutoBLFList_Init();
void AutoBLFList_UnboundBLFlist(int flag);
void AutoBLFList_UpdateBlfListDsskey(int flag);
int AutoBLFList_IsNeedUpdate();
class CBLFListParse;
void AutoBLFList_AutoSetBLFList(int line, CBLFListParse* parse);
void AutoBLFList_SetUpdateLaterFlag(int flag);
void AutoBLFList_SetUnboundLaterFlag(int flag);
void AutoBLFList_Clear(int line);

// Registers the BLF-list key-update handlers.
void BLFList_RegisterMSGHandler();

// The automatic BLF list, until it is built (see docs/placeholders.md): each
// hook is journaled and changes nothing.
#include <string>

#include "DssKey/BLF/blf_api.h"
#include "DssKey/BLFList/BLFListParse.h"
#include "DssKey/DssKeyManager.h"
#include "DssKey/dsskey_api.h"
#include "platform/journal.h"

namespace {
void rec(const std::string& entry)
{
    platform::journal::record(entry);
}
}  // namespace

// These functions carry the same names as those in AutoBLFList.cpp, so a program can link one of
// the two files, not both.
void AutoBLFList_Init()
{
    rec("AutoBLFList_Init()");
}

void AutoBLFList_UnboundBLFlist(int flag)
{
    rec("AutoBLFList_UnboundBLFlist(" + std::to_string(flag) + ")");
}

void AutoBLFList_UpdateBlfListDsskey(int flag)
{
    rec("AutoBLFList_UpdateBlfListDsskey(" + std::to_string(flag) + ")");
}

// The answer is fixed at 0, so dsskey_IsNeedUpdateBlfList below gives false, and the query is not
// journaled.
int AutoBLFList_IsNeedUpdate()
{
    return 0;
}

void AutoBLFList_AutoSetBLFList(int line, CBLFListParse* parse)
{
    // A null parse is written as -1, which keeps it apart from an empty list, written as 0.
    rec("AutoBLFList_AutoSetBLFList(" + std::to_string(line) + ", " + std::to_string(parse != nullptr ? parse->GetListSize() : -1) + ")");
}

void AutoBLFList_SetUpdateLaterFlag(int flag)
{
    rec("AutoBLFList_SetUpdateLaterFlag(" + std::to_string(flag) + ")");
}

void AutoBLFList_SetUnboundLaterFlag(int flag)
{
    rec("AutoBLFList_SetUnboundLaterFlag(" + std::to_string(flag) + ")");
}

void AutoBLFList_Clear(int line)
{
    rec("AutoBLFList_Clear(" + std::to_string(line) + ")");
}

bool dsskey_QueryBlfList()
{
    rec("dsskey_QueryBlfList()");
    // Reports success although no key changes, the same result the built version returns.
    return true;
}

bool dsskey_IsNeedUpdateBlfList()
{
    return AutoBLFList_IsNeedUpdate() != 0;
}

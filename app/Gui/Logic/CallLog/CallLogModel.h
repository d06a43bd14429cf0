// The local call-log model.
#pragma once

#include <list>

#include "Directory/DirectoryDefine.h"

class CCallLogModel {
public:
    static CCallLogModel* GetInstance();
    // Every entry whose number equals a pair's number shows the pair's name.
    void UpdateDispName(const std::list<SuperSearchItemData>& pairs);
};

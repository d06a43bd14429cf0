// The server (BroadSoft) directory model.
#pragma once

namespace NS_DIRECTORY {

class CContactBroadSoftModel {
public:
    // Created on first use with its configuration loaded.
    static CContactBroadSoftModel* GetInstance();
    static void ReleaseInstance();
};

}  // namespace NS_DIRECTORY

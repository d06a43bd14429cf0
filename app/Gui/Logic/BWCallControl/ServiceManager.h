// What the managers of the call services share: the process-wide instance,
// made on first use and destroyed at process exit (or by the tests' reset,
// bwcallcontrol_testing.h), and the steps of the services that carry one
// record per line.
#pragma once

#include <cstdlib>

#include "XSIActionHelper/xsiactionhelper_api.h"

template <class T>
class CServiceSingleton {
public:
    static T* GetInstance()
    {
        if (s_pInstance == nullptr) {
            s_pInstance = new T();
            static const bool registered = (atexit(&CServiceSingleton::DestroyInstance), true);
            (void)registered;
        }
        return s_pInstance;
    }
    static void DestroyInstance()
    {
        delete s_pInstance;
        s_pInstance = nullptr;
    }

protected:
    CServiceSingleton() = default;
    ~CServiceSingleton() = default;

private:
    static T* s_pInstance;
};

template <class T>
T* CServiceSingleton<T>::s_pInstance = nullptr;

// Hands a new command of the service to the request layer: refused for the
// method none and for a PUT without a record. True when it was sent.
template <class TCmd, class TInfo>
bool ExecRecordCmd(EActionMethod eMethod, int nLineId, const TInfo* pInfo,
                   const QEL_StringHelper::chReferenceStringT<char>& strGroup, void (TCmd::*setInfo)(const TInfo&))
{
    if (eMethod == EAM_NONE || (eMethod == EAM_PUT && pInfo == nullptr)) {
        return false;
    }
    TCmd* pCmd = new TCmd();
    pCmd->SetActionMethod(eMethod);
    if (eMethod == EAM_PUT) {
        (pCmd->*setInfo)(*pInfo);
    }
    pCmd->SetLineID(nLineId);
    int nRequestId = 0;
    return XSIActionHelper_DoAction(pCmd, strGroup, nRequestId, nLineId) == XSI_ACTION_SENT;
}

// A line other than -1 becomes the current line; the cached record of the
// current line (made empty when absent), false while there is none.
template <class TCache, class TInfo>
bool ReadCurrentLineRecord(TCache& cache, int& nCurrentLineId, int nLineId, TInfo& info)
{
    if (nLineId != -1) {
        nCurrentLineId = nLineId;
    }
    if (nCurrentLineId == -1) {
        return false;
    }
    info = cache[nCurrentLineId];
    return true;
}

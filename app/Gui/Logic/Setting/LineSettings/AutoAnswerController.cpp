// Auto answer and anonymous calls of the lines (least forms, see the header).
#include "Setting/LineSettings/AutoAnswerController.h"

namespace NS_SETTING {

CAutoAnswerController* CAutoAnswerController::m_pInstance = nullptr;
CAnonymousCallController* CAnonymousCallController::m_pInstance = nullptr;

// The check and the creation take no lock, so the first call must not run on two threads at once.
CAutoAnswerController* CAutoAnswerController::GetInstance()
{
    if (m_pInstance == nullptr) {
        m_pInstance = new CAutoAnswerController();
    }
    return m_pInstance;
}

// Looks only at the pointer, so asking does not create the controller as GetInstance would.
bool CAutoAnswerController::Exists()
{
    return m_pInstance != nullptr;
}

CAnonymousCallController* CAnonymousCallController::GetInstance()
{
    if (m_pInstance == nullptr) {
        m_pInstance = new CAnonymousCallController();
    }
    return m_pInstance;
}

// Clearing the pointer lets a later GetInstance build a new controller; pointers handed out
// earlier must no longer be used.
void CAnonymousCallController::ReleaseInstance()
{
    delete m_pInstance;
    m_pInstance = nullptr;
}

bool CAnonymousCallController::Exists()
{
    return m_pInstance != nullptr;
}

}  // namespace NS_SETTING

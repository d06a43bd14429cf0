// Auto answer of the lines. Least form until the line settings are built
// (see docs/placeholders.md): the controller exists for the process and
// handles nothing yet.
#pragma once

namespace NS_SETTING {

class CAutoAnswerController {
public:
    // Made on first use; never released.
    static CAutoAnswerController* GetInstance();
    // Whether the controller was made (tests).
    static bool Exists();

    CAutoAnswerController(const CAutoAnswerController&) = delete;
    CAutoAnswerController& operator=(const CAutoAnswerController&) = delete;

private:
    CAutoAnswerController() = default;
    static CAutoAnswerController* m_pInstance;
};

// Anonymous calls of the lines. Least form until the line settings are built
// (see docs/placeholders.md): sends no feature codes yet.
class CAnonymousCallController {
public:
    static CAnonymousCallController* GetInstance();
    static void ReleaseInstance();
    static bool Exists();

    CAnonymousCallController(const CAnonymousCallController&) = delete;
    CAnonymousCallController& operator=(const CAnonymousCallController&) = delete;

private:
    CAnonymousCallController() = default;
    ~CAnonymousCallController() = default;
    static CAnonymousCallController* m_pInstance;
};

}  // namespace NS_SETTING

// Base of the XML browser's own background jobs (parsing an object file,
// scaling an image): task actions of request type 9, which run on the first
// idle general worker, each knowing its kind of load step.
#pragma once

#include "TaskAction/TaskAction.h"

// Load step of a job (also the bits of a load's flags).
enum LOAD_OPT_TYPE : int {
    LOAD_OPT_NONE = 0,
    LOAD_OPT_DOWNLOAD = 1,
    LOAD_OPT_PARSE = 2,
    LOAD_OPT_SCALE = 4,
};

class CXMLBrowserAction : public NS_TA::CTaskAction {
public:
    explicit CXMLBrowserAction(LOAD_OPT_TYPE eType);
    ~CXMLBrowserAction() override;

    bool Exec() override = 0;

    LOAD_OPT_TYPE GetLoadActionType() const { return m_eLoadType; }

private:
    LOAD_OPT_TYPE m_eLoadType;
};

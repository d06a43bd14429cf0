// The record the auto-answer screen exchanges with its controller.
#pragma once

namespace NS_SETTING {

struct AutoAnswerData {
    enum { LINES = 6 };
    bool m_bLineStatus[LINES];  // auto answer on, entry i for line i
    int m_iLineIndex;           // the line the screen works on; -1 none

    AutoAnswerData() { Reset(); }
    void Reset()
    {
        for (bool& on : m_bLineStatus) {
            on = false;
        }
        m_iLineIndex = -1;
    }
    bool operator==(const AutoAnswerData& o) const
    {
        for (int i = 0; i < LINES; ++i) {
            if (m_bLineStatus[i] != o.m_bLineStatus[i]) {
                return false;
            }
        }
        return m_iLineIndex == o.m_iLineIndex;
    }
};

}  // namespace NS_SETTING

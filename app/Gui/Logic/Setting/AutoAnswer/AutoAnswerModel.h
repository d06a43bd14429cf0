// The lines' auto-answer switches ("AccountAutoAnswerSwitch" of each line)
// and the auto-answer status of the idle screen (status 3), which follows
// the switch of the default line.
#pragma once

namespace NS_SETTING {

class CAutoAnswerModel {
public:
    // On only for a stored 1.
    bool GetStatusByLineId(int lineId) const;
    // Writes 1 or 0 (no message); for the default line the status follows.
    void SetStatusByLineId(int lineId, bool on);
    // Status 3 shown while the default line's switch is on, else removed.
    void RefreshStatusIcon() const;
};

}  // namespace NS_SETTING

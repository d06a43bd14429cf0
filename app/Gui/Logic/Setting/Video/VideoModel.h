// The per-line video keys and the phone-wide TV-output keys.
#pragma once

#include "Setting/Video/VideoData.h"

namespace NS_SETTING {

class CVideoModel {
public:
    void SetPreferredCallTypeById(int line, int mode);
    int GetPreferredCallTypeById(int line) const;
    void SetVideoFormatById(int line, int format);
    int GetVideoFormatById(int line) const;
    void SetBandWidthById(int line, int bandwidth);
    int GetBandwidthById(int line) const;
    void SetFrameRateById(int line, int rate);
    int GetFrameRateById(int line) const;
    // The camera switch, written 1 or 0; on only for a stored 1.
    void SetLocalVideoStatusById(int line, bool on);
    bool IsLocalVideoOpenById(int line) const;

    // Read mapping: output type stored 0 gives 2, 1 gives 1, else 0; format
    // stored 0 gives 2, 1 gives 1, else the record's field stays.
    void GetTvData(VideoTVData* data) const;
    // Written unchanged; 1416 / 1417 with the value, on every write.
    void SetTvOutputType(int type);
    void SetTvFormat(int format);
};

}  // namespace NS_SETTING

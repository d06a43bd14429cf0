// The video page of each line and the TV output. Lines are addressed by
// number or by a click action carrying "line_x" ("line_1" is line 0).
#pragma once

#include <string>

#include "Setting/Framework/SettingFramework.h"
#include "Setting/Video/VideoData.h"
#include "Setting/Video/VideoModel.h"

namespace NS_SETTING {

class CVideoController {
    NS_SETTING_MODEL_CONTROLLER(CVideoController, CVideoModel, m_pVideoController)

    bool GetVideoData(VideoLineData* data, int line) const;
    // Call mode, video format, bandwidth, frame rate, camera switch.
    void SetVideoData(int line, const VideoLineData& data);
    // False for a null record, an empty action or one without a line number.
    bool GetVideoDataByClickAction(VideoLineData* data, const std::string& action) const;
    void SetVideoDataByClickAction(const std::string& action, const VideoLineData& data);
    bool GetTvData(VideoTVData* data) const;
    // Output type (1416), then format (1417), written unchanged.
    void SetTvData(const VideoTVData& data);
};

}  // namespace NS_SETTING

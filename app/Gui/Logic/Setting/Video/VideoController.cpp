// The video page of each line and the TV output.
#include "Setting/Video/VideoController.h"

#include "common/commonapi.h"

namespace NS_SETTING {

namespace {
int lineOfAction(const std::string& action)
{
    // An empty action never reaches the parser; the -1 is what both click-action methods turn away
    // with their test for a line below zero.
    return action.empty() ? -1 : CommonAPI_ParseIdByClickAction(action, "line_x");
}
}  // namespace

CVideoController* CVideoController::m_pVideoController = nullptr;

bool CVideoController::GetVideoData(VideoLineData* data, int line) const
{
    if (data == nullptr || m_pModel == nullptr) {
        return false;
    }
    // The line number is passed on unchecked. The click-action path has already excluded negative
    // numbers, but a direct caller must bring a valid line itself.
    data->m_iCallMode = m_pModel->GetPreferredCallTypeById(line);
    data->m_iVideoFormat = m_pModel->GetVideoFormatById(line);
    data->m_iBandwidth = m_pModel->GetBandwidthById(line);
    data->m_iFrameRate = m_pModel->GetFrameRateById(line);
    data->m_bActiveCamera = m_pModel->IsLocalVideoOpenById(line);
    return true;
}

void CVideoController::SetVideoData(int line, const VideoLineData& data)
{
    if (m_pModel == nullptr) {
        return;
    }
    // Five separate writes, made without comparing against the stored values or checking their
    // range.
    m_pModel->SetPreferredCallTypeById(line, data.m_iCallMode);
    m_pModel->SetVideoFormatById(line, data.m_iVideoFormat);
    m_pModel->SetBandWidthById(line, data.m_iBandwidth);
    m_pModel->SetFrameRateById(line, data.m_iFrameRate);
    m_pModel->SetLocalVideoStatusById(line, data.m_bActiveCamera);
}

bool CVideoController::GetVideoDataByClickAction(VideoLineData* data, const std::string& action) const
{
    const int line = lineOfAction(action);
    return data != nullptr && line >= 0 && GetVideoData(data, line);
}

void CVideoController::SetVideoDataByClickAction(const std::string& action, const VideoLineData& data)
{
    const int line = lineOfAction(action);
    if (line >= 0) {
        SetVideoData(line, data);
    }
}

bool CVideoController::GetTvData(VideoTVData* data) const
{
    if (data == nullptr || m_pModel == nullptr) {
        return false;
    }
    // The record is also an input: a stored format other than 0 or 1 leaves m_iFormat as the
    // caller filled it, which is 0 for a fresh record.
    m_pModel->GetTvData(data);
    return true;
}

void CVideoController::SetTvData(const VideoTVData& data)
{
    if (m_pModel == nullptr) {
        return;
    }
    // Each setter stores its value and sends its own message, so one call announces both settings
    // even if just one of them differs.
    m_pModel->SetTvOutputType(data.m_iOutputType);
    m_pModel->SetTvFormat(data.m_iFormat);
}

}  // namespace NS_SETTING

// The per-line video keys and the TV-output keys.
#include "Setting/Video/VideoModel.h"

#include "Setting/Framework/SettingFramework.h"
#include "Setting/Framework/SettingStore.h"
#include "config/configParser.h"
#include "qel/msgqueue.h"

namespace NS_SETTING {

namespace {
const unsigned int kTvOutputChanged = 1416;
const unsigned int kTvFormatChanged = 1417;

// Getters and setters both build their key here, so the two sides of a setting agree on the stored
// name as long as they pass the same base key and line.
std::string lineKey(const char* key, int line)
{
    return configParser_GetAccountConfigName(key, line);
}
int lineInt(const char* key, int line)
{
    // The temporary string lives until the end of the full expression, so the pointer from c_str()
    // stays valid for the whole call.
    return StoredInt(lineKey(key, line).c_str());
}
void storeLineInt(const char* key, int line, int value)
{
    StoreInt(lineKey(key, line).c_str(), value);
}
}  // namespace

void CVideoModel::SetPreferredCallTypeById(int line, int mode)
{
    storeLineInt("AccountCallMode", line, mode);
}

int CVideoModel::GetPreferredCallTypeById(int line) const
{
    return lineInt("AccountCallMode", line);
}

void CVideoModel::SetVideoFormatById(int line, int format)
{
    storeLineInt("AccountVideoFormat", line, format);
}

int CVideoModel::GetVideoFormatById(int line) const
{
    return lineInt("AccountVideoFormat", line);
}

void CVideoModel::SetBandWidthById(int line, int bandwidth)
{
    storeLineInt("AccountBandwidth", line, bandwidth);
}

int CVideoModel::GetBandwidthById(int line) const
{
    return lineInt("AccountBandwidth", line);
}

void CVideoModel::SetFrameRateById(int line, int rate)
{
    storeLineInt("AccountFrameRate", line, rate);
}

int CVideoModel::GetFrameRateById(int line) const
{
    return lineInt("AccountFrameRate", line);
}

void CVideoModel::SetLocalVideoStatusById(int line, bool on)
{
    StoreSwitch(lineKey("AccountActiveCamera", line).c_str(), on);
}

bool CVideoModel::IsLocalVideoOpenById(int line) const
{
    return StrictCheck(lineInt("AccountActiveCamera", line)) == 1;
}

void CVideoModel::GetTvData(VideoTVData* data) const
{
    // The record is written without a null test; CVideoController::GetTvData makes that test
    // before calling.
    const int output = StoredInt("AccountTvOutputSwitch");
    data->m_iOutputType = output == 0 ? 2 : (output == 1 ? 1 : 0);
    const int format = StoredInt("AccountTvOutputFormat");
    // There is no final else, unlike the output type above: a stored 5 gives output type 0 but
    // leaves the format field alone.
    if (format == 0) {
        data->m_iFormat = 2;
    } else if (format == 1) {
        data->m_iFormat = 1;
    }
}

void CVideoModel::SetTvOutputType(int type)
{
    // The store is updated before the message goes out, so a receiver that reads the key on 1416
    // finds the new value, which the message carries as well.
    StoreInt("AccountTvOutputSwitch", type);
    QelMsgHandler_NotifyApp(false, kTvOutputChanged, 0, type);
}

void CVideoModel::SetTvFormat(int format)
{
    // Same order as for the output type: first the store, then the message with the value.
    StoreInt("AccountTvOutputFormat", format);
    QelMsgHandler_NotifyApp(false, kTvFormatChanged, 0, format);
}

}  // namespace NS_SETTING

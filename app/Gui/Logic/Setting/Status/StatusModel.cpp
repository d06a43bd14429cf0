// The product facts of the status page.
#include "Setting/Status/StatusModel.h"

#include "common/commonapi.h"
#include "config/configParser.h"
#include "platform/device.h"
#include "qel/msgqueue.h"

namespace NS_SETTING {

namespace {
const unsigned int kModelChanged = 810;
const unsigned int kProductIdChanged = 813;

void notifyText(unsigned int id, const std::string& text)
{
    // The length counts the closing NUL, so a receiver can read the data as a C string: "abc" goes
    // out as 4 bytes, an empty text as 1.
    QelMsgHandler_NotifyAppEx(false, id, 0, 0, static_cast<int>(text.size() + 1), text.c_str());
}
}  // namespace

std::string CStatusModel::GetModel() const
{
    const std::string name = CommonAPI_TrimWhitespaceFromString(configParser_GetConfigString("ProductName"), 3);
    return name.empty() ? dev_get_hardware_type() : name;
}

std::string CStatusModel::GetHardWare() const
{
    return str_dev_get_hardware_version();
}

std::string CStatusModel::GetFirmware() const
{
    return configParser_GetConfigString("PhoneFirmware");
}

std::string CStatusModel::GetProductId() const
{
    std::string id = configParser_GetConfigString("PhoneProductId");
    // Each pass works on the result of the one before, and "CST" comes last, so separators inside
    // it don't hide it: "C-ST 12:34" becomes "CST1234", then "1234".
    for (const char* noise : {"-", ":", " ", "CST"}) {
        id = CommonAPI_TranslateString(id, noise, "");
    }
    return id;
}

void CStatusModel::SetModel(const std::string& name)
{
    // Stored before the notice, so a receiver that calls GetModel finds the new name.
    configParser_SetConfigString("ProductName", name.c_str());
    notifyText(kModelChanged, name);
}

void CStatusModel::SetProductId(const std::string& id)
{
    configParser_SetConfigString("PhoneProductId", id.c_str());
    notifyText(kProductIdChanged, id);
}

}  // namespace NS_SETTING

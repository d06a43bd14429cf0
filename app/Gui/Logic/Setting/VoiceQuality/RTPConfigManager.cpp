/*
 * Keeps the options of an XML file as a sorted list in one shared instance. The first GetInstance
 * call loads the file and registers for configuration broadcasts; a broadcast for the
 * voice-quality group makes OnMessage load it again. Callers receive a pointer to the list itself,
 * so a reload changes what they see.
 */
#include "Setting/VoiceQuality/RTPConfigManager.h"

#include <pugixml.hpp>

#include "qel/paths.h"
#include "qel/trace.h"

namespace {
const int kLogModule = 8;
const char kFolder[] = "/config/data/";
const char kFile[] = "rtp.xml";
// Configuration change group of the voice-quality report options.
const QEL_WPARAM kVoiceQualityGroup = 98;

std::string FilePath()
{
    std::string path = kFolder;
    if (path.empty() || path.back() != '/') {
        path += '/';
    }
    return path + kFile;
}
}  // namespace

RTPConfigManager* RTPConfigManager::m_pInstance = nullptr;

RTPConfigManager* RTPConfigManager::GetInstance()
{
    if (m_pInstance == nullptr) {
        m_pInstance = new RTPConfigManager();
        // The result is not needed: a failed load leaves the list empty, and GetRTPOptionList
        // reports that as false.
        m_pInstance->LoadRTPConfig();
        QelMsgHandler_RegisterMsgHandle(CONFIG_MSG_BCAST_CHANGED, CONFIG_MSG_BCAST_CHANGED, &OnMessage);
    }
    return m_pInstance;
}

RTPConfigManager::~RTPConfigManager()
{
    QelMsgHandler_UnregisterMsgHandle(CONFIG_MSG_BCAST_CHANGED, CONFIG_MSG_BCAST_CHANGED, &OnMessage);
}

bool RTPConfigManager::GetRTPOptionList(std::list<RTPConfigureItem>** out)
{
    if (m_listItems.empty()) {
        return false;
    }
    // A null pointer is allowed and merely asks whether there are options.
    if (out != nullptr) {
        *out = &m_listItems;
    }
    return true;
}

bool RTPConfigManager::LoadRTPConfig()
{
    // Cleared before the file is opened, so a failed reload leaves no options rather than the old
    // ones. Iterators and references into the list do not survive this.
    m_listItems.clear();
    pugi::xml_document doc;
    if (!doc.load_file(platform::devicePath(FilePath()).c_str(), pugi::parse_default | pugi::parse_wnorm_attribute)) {
        return false;
    }
    const pugi::xml_node root = doc.child("root_rtp");
    pugi::xml_node node = root.child("item");
    if (!root || !node) {
        return false;
    }
    // The first "item" and every node after it, whatever its name.
    RTPConfigureItem item;
    for (; node; node = node.next_sibling()) {
        item.Reset();
        item.m_strIdName = node.attribute("id_name").value();
        item.m_strDisplayName = node.attribute("display_name").value();
        // Each non-zero number enables the option, so 2 counts as on; a missing attribute reads as
        // 0 and leaves it off.
        item.m_bEnable = node.attribute("enable").as_int() != 0;
        item.m_iPriority = node.attribute("priority").as_int();
        m_listItems.push_back(item);
    }
    // The list sort is stable: options that Compare ranks as equal keep their order from the file.
    m_listItems.sort(&RTPConfigureItem::Compare);
    return true;
}

int RTPConfigManager::OnMessage(QEL_MsgQueueHelper::msgObject& msg)
{
    // Broadcasts for other groups are left alone and answered with 0.
    if (msg.message != CONFIG_MSG_BCAST_CHANGED || msg.wParam != kVoiceQualityGroup) {
        return 0;
    }
    app_log(kLogModule, APP_LOG_INFO, "*********RTPConfigManager recieve message ST_VQ_REPORT_OPTION*********\n");
    GetInstance()->LoadRTPConfig();
    return 1;
}

void setting_testing::ResetVoiceQuality()
{
    // Deleting also unregisters the handler through the destructor. With the pointer back at null,
    // the next GetInstance builds a new instance and reads the file again; if none was ever made,
    // the delete does nothing.
    delete RTPConfigManager::m_pInstance;
    RTPConfigManager::m_pInstance = nullptr;
}

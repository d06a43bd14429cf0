// The IP-camera list file.
#include "Setting/Video/IPCameraModel.h"

#include <pugixml.hpp>

#include <sstream>

#include "qel/paths.h"
#include "qel/trace.h"

namespace NS_SETTING {

namespace {
const char kFolder[] = "/config/data/";
const char kFileName[] = "ipcameradata.xml";
const int kLogModule = 8;

// A missing or non-numeric attribute reads as 0, so an entry without "device_model" loads with 0
// and not with the -1 that Reset gives.
int intAttribute(const pugi::xml_node& item, const char* name)
{
    return item.attribute(name).as_int(0);
}
// On for the number 1 alone: "0", "2", "true" and a missing attribute all read as off.
bool flagAttribute(const pugi::xml_node& item, const char* name)
{
    return item.attribute(name).as_int(0) == 1;
}
}  // namespace

CIPCameraModel::CIPCameraModel()
{
    MyInit();
}

CIPCameraModel::~CIPCameraModel()
{
    MyFinal();
}

void CIPCameraModel::MyInit()
{
    MyLoadXmlFile(kFileName);
}

void CIPCameraModel::MyFinal()
{
    // Saving has to come before MyClear, because MySaveXmlFile writes whatever m_vecData holds at
    // that moment; the other way round the file would end up without entries.
    if (m_bUnsaved) {
        MySaveXmlFile();
    }
    MyClear();
}

void CIPCameraModel::MyClear()
{
    // The vector owns its records. Pointers handed out by GetDataByIDName or Cameras() dangle once
    // this has run, which includes every reload.
    for (IPCameraData* data : m_vecData) {
        delete data;
    }
    m_vecData.clear();
}

std::string CIPCameraModel::MyPath() const
{
    std::string path = kFolder;
    if (path.empty() || path.back() != '/') {
        path += '/';
    }
    return path + m_strFile;
}

std::string CIPCameraModel::MyId2Name(int index)
{
    return "IPCamera" + std::to_string(index);
}

IPCameraData* CIPCameraModel::GetDataByIDName(const std::string& idName) const
{
    // Where two entries share an id name the earlier one wins, and the later one cannot be reached
    // by index.
    for (IPCameraData* data : m_vecData) {
        if (data->m_strIdName == idName) {
            return data;
        }
    }
    return nullptr;
}

bool CIPCameraModel::GetDataByClickAction(IPCameraData* data, int index) const
{
    if (data == nullptr || index < 0) {
        return false;
    }
    const IPCameraData* found = GetDataByIDName(MyId2Name(index));
    if (found == nullptr) {
        return false;
    }
    *data = *found;
    return true;
}

bool CIPCameraModel::SetDataByClickAction(const IPCameraData& data, int index)
{
    if (index < 0) {
        return false;
    }
    // The index serves only for the lookup. If camera 2 is given a record whose id name is
    // "IPCamera5", index 2 no longer finds an entry and that name now belongs to this position in
    // the list.
    IPCameraData* found = GetDataByIDName(MyId2Name(index));
    if (found == nullptr) {
        return false;
    }
    *found = data;
    // Set before the save, since MySaveXmlFile clears the flag when the write succeeds. After a
    // failed write it stays set, the new values remain in memory and the destructor tries once
    // more.
    m_bUnsaved = true;
    MySaveXmlFile();
    return true;
}

bool CIPCameraModel::MyLoadXmlFile(const std::string& name)
{
    // The old list goes first, so each failure below leaves an empty list and not stale cameras.
    // Changes not yet written are dropped with it.
    MyClear();
    m_bUnsaved = false;
    // Only a plain file name inside the camera folder is taken.
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
        return false;
    }
    // MyPath builds the path from m_strFile, so the name must be stored before the read.
    m_strFile = name;
    std::string content;
    if (!platform::readFile(MyPath(), content)) {
        return false;
    }
    pugi::xml_document doc;
    // The extra flag trims attribute values and folds runs of white space into one space: "  Front
    // door " is loaded as "Front door".
    if (!doc.load_buffer(content.data(), content.size(), pugi::parse_default | pugi::parse_wnorm_attribute)) {
        return false;
    }
    const pugi::xml_node first = doc.child("IPCamera").child("item");
    if (!first) {
        return false;
    }
    // Only the first element has to be called "item"; the siblings after it are taken whatever
    // their name, and nodes that are not elements are skipped.
    for (pugi::xml_node item = first; item; item = item.next_sibling()) {
        if (item.type() != pugi::node_element) {
            continue;
        }
        IPCameraData* data = new IPCameraData();
        data->m_strIdName = item.attribute("id_name").as_string();
        data->m_iDeviceModel = intAttribute(item, "device_model");
        data->m_strDisplayName = item.attribute("display_name").as_string();
        data->m_strPhoneNumber = item.attribute("phone_number").as_string();
        data->m_iAccount = intAttribute(item, "account");
        data->m_strAccessPin = item.attribute("access_pin").as_string();
        data->m_bNotSendAudio = flagAttribute(item, "not_send_audio");
        data->m_bNotSendVideo = flagAttribute(item, "not_send_video");
        data->m_bFullScreen = flagAttribute(item, "full_screen");
        m_vecData.push_back(data);
    }
    return true;
}

bool CIPCameraModel::MySaveXmlFile()
{
    if (m_strFile.empty()) {
        return false;
    }
    pugi::xml_document doc;
    pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "utf-8";
    pugi::xml_node root = doc.append_child("IPCamera");
    // The document is built afresh from the records, so attributes or nodes that the loader does
    // not read are gone from the file after a save.
    for (const IPCameraData* data : m_vecData) {
        pugi::xml_node item = root.append_child("item");
        item.append_attribute("id_name") = data->m_strIdName.c_str();
        item.append_attribute("device_model") = data->m_iDeviceModel;
        item.append_attribute("display_name") = data->m_strDisplayName.c_str();
        item.append_attribute("phone_number") = data->m_strPhoneNumber.c_str();
        item.append_attribute("account") = data->m_iAccount;
        item.append_attribute("access_pin") = data->m_strAccessPin.c_str();
        // Written as a number on purpose: a bool attribute would be stored as "true", which
        // flagAttribute reads back as off.
        item.append_attribute("not_send_audio") = data->m_bNotSendAudio ? 1 : 0;
        item.append_attribute("not_send_video") = data->m_bNotSendVideo ? 1 : 0;
        item.append_attribute("full_screen") = data->m_bFullScreen ? 1 : 0;
    }
    std::ostringstream out;
    doc.save(out, "\t", pugi::format_default, pugi::encoding_auto);
    // The access PINs are held in the clear.
    if (!platform::writeFileAtomic(MyPath(), out.str(), platform::Durability::kSynced, platform::kSecretFileMode)) {
        app_log(kLogModule, APP_LOG_WARNING, "CIPCameraModel::MySaveXmlFile [%s] not written (%zu entries)\n",
                m_strFile.c_str(), m_vecData.size());
        return false;
    }
    m_bUnsaved = false;
    return true;
}

}  // namespace NS_SETTING

/*
 * Prepares a directory root with ring and image files and the lists that name their folders, so
 * that imported media references have something to resolve against. SetUp runs the base fixture
 * first, then drops the media managers and writes the files, so managers created afterwards start
 * from this root. A test then calls StartWith to put contact files in place and start the model,
 * and WriteExchange to supply the file to import.
 */
#include "xport_fixture.h"

#include "CommonUnits/Media/ContactImageManager.h"
#include "CommonUnits/Media/RingFileManager.h"
#include "platform/loop.h"

using NS_DIRECTORY::CContactGeneralModel;

namespace dirtest {

const char* const XPortTest::kExchange = "/config/data/contact_xported.xml";
const char* const XPortTest::kSysRing = "/phone/resource/sysdata/sound/Ring1.wav";
const char* const XPortTest::kUserRing = "/data/userdata/sound/up.wav";
const char* const XPortTest::kImage1 = "/phone/resource/sysdata/contact-image/a.png";
const char* const XPortTest::kImage2 = "/phone/resource/sysdata/contact-image/b.png";

namespace {

// The managers are singletons that would otherwise carry one test's folder lists into the next.
void ReleaseMedia()
{
    NS_CU::CRingFileManager::ReleaseInstance();
    NS_CU::CContactImageManager::ReleaseInstance();
}

}  // namespace

void XPortTest::SetUp()
{
    DirectoryTest::SetUp();
    ReleaseMedia();
    platform::clearNotifications();
    WriteMedia();
}

void XPortTest::TearDown()
{
    DirectoryTest::TearDown();
    ReleaseMedia();
}

void XPortTest::WriteMedia() const
{
    const std::string folders =
        "<Folder filter=\"*\">\n"
        "  <Item path=\"Resource:\" can_read=\"1\" can_write=\"0\" short_name=\"Resource\"/>\n"
        "  <Item path=\"Config:\" can_read=\"1\" can_write=\"1\" short_name=\"Config\"/>\n"
        "</Folder>\n"
        "<Import filter=\"*\"><Item path=\"Config:\"/></Import>\n";
    // Each string pairs a list file with its root element, split at the first colon. Rings and
    // images get the same two folders, of which only Config: is writable.
    for (const char* list : {"ring_file_list.xml:RootRing", "contact_image_file_list.xml:RootContactImage"}) {
        const std::string text = list;
        const std::string file = text.substr(0, text.find(':'));
        const std::string rootName = text.substr(text.find(':') + 1);
        root.write("/phone/resource/mediafile/" + file, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + rootName +
                                                            ">\n" + folders + "</" + rootName + ">\n");
    }
    for (const char* file : {kSysRing, "/phone/resource/sysdata/sound/Ring2.wav", kUserRing,
                             "/data/userdata/sound/two.wav", kImage1, kImage2,
                             "/phone/resource/sysdata/contact-image/c.png"}) {
        root.write(file, "media");
    }
    // A file outside every media folder.
    root.write("/etc/passwd", "root:x:0:0");
}

void XPortTest::WriteExchange(const std::string& content, const std::string& path) const
{
    root.write(path, content);
}

const CContactGeneralModel::ItemData* XPortTest::Find(const std::string& name)
{
    return Model()->MyFindContact(name);
}

// The files must be written before Model() is called, because that call starts the model from
// them. An empty argument skips the write. Notifications raised by loading are cleared, so later
// counts belong to the test's own actions.
void XPortTest::StartWith(const std::string& groups, const std::string& contacts)
{
    if (!groups.empty()) {
        WriteGroups(groups);
    }
    if (!contacts.empty()) {
        WriteContacts(contacts);
    }
    Model();
    platform::clearNotifications();
}

std::string Xml(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + body;
}

}  // namespace dirtest

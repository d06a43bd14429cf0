// The remote phonebook on a fresh root: the list file the test writes, the
// network switch, readers of the tree by key, and waits for the downloads
// that the model starts (the real task-action workers against servers on
// 127.0.0.1). Every test ends with no download in flight and no model left.
#pragma once

#include <gmock/gmock.h>

#include <dirent.h>

#include <string>
#include <utility>
#include <vector>

#include "Directory/ContactRemoteModel.h"
#include "platform/loop.h"
#include "ta_test_util.h"

namespace remotetest {

using NS_DIRECTORY::CContactRemoteModel;
typedef CContactRemoteModel::NodeInfo NodeInfo;

const int kWaitMs = 30000;
const char* const kRoot = "<URL>All";

struct Book {
    std::string name;
    std::string url;
};

// "&" as XML writes it.
inline std::string Escape(const std::string& text)
{
    std::string out;
    for (char c : text) {
        out += c == '&' ? std::string("&amp;") : std::string(1, c);
    }
    return out;
}

class RemoteTest : public tatest::TaskActionTest {
protected:
    void SetUp() override
    {
        tatest::TaskActionTest::SetUp();
        SetNetwork(true);
        platform::clearNotifications();
    }
    void TearDown() override
    {
        EXPECT_TRUE(WaitIdle()) << "downloads still running at the end";
        CContactRemoteModel::ReleaseInstance();
        platform::runUntilIdle();
    }

    void SetNetwork(bool ready) const
    {
        root.write("/config/system/device.ini",
                   std::string("[net]\nmac = 001565A1B2C3\nwan_ip = 10.0.0.7\nnetwork_ready = ") +
                       (ready ? "1" : "0") + "\n");
    }
    void WriteList(const std::vector<Book>& books, const std::string& display = "Company") const
    {
        std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root_remote_phonebook display_name=\"" +
                          display + "\">\n";
        for (const Book& b : books) {
            xml += "\t<item name=\"" + b.name + "\" url=\"" + Escape(b.url) + "\" />\n";
        }
        root.write("/config/data/remote_phonebook_list.xml", xml + "</root_remote_phonebook>\n");
    }
    static CContactRemoteModel* Model() { return CContactRemoteModel::GetInstance(); }

    // The node's copy; itemType -2 when there is no such node.
    static NodeInfo Node(const std::string& url)
    {
        NodeInfo info;
        if (!Model()->GetNodeInfo(url, &info)) {
            info.itemType = -2;
            info.data.m_eStatus = CContactRemoteModel::FILE_DOWNLOAD_STATUS_NONE;
        }
        return info;
    }
    static int Status(const std::string& url)
    {
        NodeInfo info;
        return Model()->GetNodeInfo(url, &info) ? static_cast<int>(info.data.m_eStatus) : -1;
    }
    // Every node under url (url included), depth first.
    static std::vector<NodeInfo> Subtree(const std::string& url = kRoot)
    {
        std::vector<NodeInfo> out;
        std::vector<std::string> pending{url};
        while (!pending.empty()) {
            const std::string key = pending.back();
            pending.pop_back();
            NodeInfo info;
            if (!Model()->GetNodeInfo(key, &info)) {
                continue;
            }
            pending.insert(pending.end(), info.children.rbegin(), info.children.rend());
            out.push_back(info);
        }
        return out;
    }
    static int CountInStatus(int status)
    {
        int n = 0;
        for (const NodeInfo& info : Subtree()) {
            n += static_cast<int>(info.data.m_eStatus) == status ? 1 : 0;
        }
        return n;
    }
    // Until no node is downloading and every completion is handled.
    static bool WaitIdle(int timeoutMs = kWaitMs)
    {
        const bool idle = platform::pumpUntil(
            [] { return CountInStatus(CContactRemoteModel::FILE_DOWNLOADING) == 0; }, timeoutMs);
        platform::runUntilIdle();
        return idle;
    }
    static bool WaitStatus(const std::string& url, int status, int timeoutMs = kWaitMs)
    {
        return platform::pumpUntil([&] { return Status(url) == status; }, timeoutMs);
    }
    // Until at least n general workers are idle (completions handled meanwhile).
    static bool WaitIdleWorkers(int n, int timeoutMs = kWaitMs)
    {
        return platform::pumpUntil([n] { return tatest::IdleGeneralWorkers() >= n; }, timeoutMs);
    }
    // Temporary page files left in /tmp.
    std::vector<std::string> PageFiles() const
    {
        std::vector<std::string> out;
        DIR* dir = opendir(root.file("/tmp").c_str());
        if (dir == nullptr) {
            return out;
        }
        while (dirent* e = readdir(dir)) {
            if (std::string(e->d_name).rfind("RemoteDirectory.", 0) == 0) {
                out.push_back(e->d_name);
            }
        }
        closedir(dir);
        return out;
    }
    // Notifications of that id, their lParam in order.
    static std::vector<long> Notes(unsigned int id)
    {
        std::vector<long> out;
        for (const platform::Notification& n : platform::notifications()) {
            if (n.id == id) {
                out.push_back(static_cast<long>(n.lParam));
            }
        }
        return out;
    }

    // Pages held on the server (/held/<name>) stay in flight until released.
    tatest::HeldAnswersWait heldAnswersWait_;
};

// Page documents.
inline std::string MenuPage(const std::vector<std::pair<std::string, std::string>>& items,
                            const std::string& title = "", const std::string& rootName = "CompanyIPPhoneMenu")
{
    std::string xml = "<" + rootName + ">";
    if (!title.empty()) {
        xml += "<Title>" + title + "</Title>";
    }
    for (const auto& item : items) {
        xml += "<MenuItem><Name>" + item.first + "</Name>";
        if (!item.second.empty()) {
            xml += "<URL>" + Escape(item.second) + "</URL>";
        }
        xml += "</MenuItem>";
    }
    return xml + "</" + rootName + ">";
}

inline std::string DirectoryPage(const std::vector<std::pair<std::string, std::vector<std::string>>>& entries,
                                 const std::string& extra = "")
{
    std::string xml = "<IPPhoneDirectory>";
    for (const auto& entry : entries) {
        xml += "<DirectoryEntry><Name>" + entry.first + "</Name>";
        for (const std::string& number : entry.second) {
            xml += "<Telephone>" + number + "</Telephone>";
        }
        xml += "</DirectoryEntry>";
    }
    return xml + extra + "</IPPhoneDirectory>";
}

}  // namespace remotetest

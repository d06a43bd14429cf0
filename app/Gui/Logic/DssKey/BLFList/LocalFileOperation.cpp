/*
 * Gets one BLF-list body, straight from memory or through the base class's file read, and parses
 * it inside the task action. Read leaves the outcome in m_iParseResult and m_objParse, where the
 * job's owner picks it up.
 */
#include "DssKey/BLFList/LocalFileOperation.h"

#include <mutex>

#include "qel/trace.h"

namespace {

std::mutex g_hookLock;
std::function<void(const std::string&)> g_beforeParse;

}  // namespace

void CLocalFileOperation::SetBeforeParse(std::function<void(const std::string& body)> hook)
{
    std::lock_guard<std::mutex> lock(g_hookLock);
    g_beforeParse = std::move(hook);
}

CLocalFileOperation::CLocalFileOperation(const std::string& text, bool inMemory)
    : NS_TA::CLocalFileAction(text), m_bInMemory(inMemory), m_iBLFListLine(-1), m_nSequence(0), m_iParseResult(0)
{
}

CLocalFileOperation::~CLocalFileOperation() = default;

bool CLocalFileOperation::Exec()
{
    return NS_TA::CFileAction::Exec();
}

bool CLocalFileOperation::Read()
{
    if (m_bInMemory) {
        if (!GetFilePath().empty()) {
            // The constructor passed an in-memory body to the base as its path, so it becomes the
            // content here and the path is cleared.
            SetFileContent(GetFilePath());
            SetFilePath(std::string());
        }
    } else if (!NS_TA::CLocalFileAction::Read()) {
        return false;
    }
    app_log(27, APP_LOG_INFO, "CLocalFileOperation:: Parse BLF List\n");
    const std::string& content = GetFileContent();
    std::function<void(const std::string&)> hook;
    {
        std::lock_guard<std::mutex> lock(g_hookLock);
        // Copied under the lock but called after its release, so a hook that blocks does not also
        // block SetBeforeParse.
        hook = g_beforeParse;
    }
    if (hook) {
        hook(content);
    }
    m_iParseResult = m_objParse.Parse(content.data(), content.size());
    return m_iParseResult != 0;
}

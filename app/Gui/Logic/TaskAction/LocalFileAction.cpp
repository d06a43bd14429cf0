/*
 * Reads and writes whole local files for the file action, turning each failure into a task error
 * type. Reading goes through a free function that needs no action object; the action only stores
 * its result. Content passes through the action's m_strFileContent: Read fills it, and Write
 * expects it to be set beforehand.
 */
#include "TaskAction/LocalFileAction.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <new>

#include "qel/paths.h"
#include "qel/trace.h"

namespace NS_TA {

TaskActionErrorType ReadWholeLocalFile(const std::string& strPath, std::string& content)
{
    if (strPath.empty()) {
        return TA_EMPTY_PATH;
    }
    FILE* file = fopen(platform::devicePath(strPath).c_str(), "rb");
    if (file == nullptr) {
        return TA_FILE_OPEN_FAILED;
    }
    // Stays -1 when the seek to the end fails, so a file whose size cannot be found is reported as
    // TA_EMPTY_FILE, like one of zero bytes.
    long size = -1;
    if (fseek(file, 0, SEEK_END) == 0) {
        size = ftell(file);
    }
    if (size <= 0 || fseek(file, 0, SEEK_SET) != 0) {
        fclose(file);
        return size <= 0 ? TA_EMPTY_FILE : TA_FILE_OPEN_FAILED;
    }
    char* buffer = static_cast<char*>(malloc(static_cast<size_t>(size) + 1));
    if (buffer == nullptr) {
        fclose(file);
        return TA_NO_RESOURCE;
    }
    const size_t got = fread(buffer, 1, static_cast<size_t>(size), file);
    const bool failed = ferror(file) != 0;
    fclose(file);
    if (failed) {
        free(buffer);
        return TA_FILE_OPEN_FAILED;
    }
    buffer[got] = '\0';
    TaskActionErrorType result = TA_NO_ERROR;
    try {
        // Uses the count actually read, so a file that shrank meanwhile gives its shorter content.
        // The exception is caught here so that the buffer is still freed.
        content.assign(buffer, got);
    } catch (const std::bad_alloc&) {
        result = TA_NO_RESOURCE;
    }
    free(buffer);
    return result;
}

CLocalFileAction::CLocalFileAction(const std::string& strFilePath) : CFileAction(strFilePath)
{
    SetRequestType(TA_REQUEST_LOCAL_FILE);
}

CLocalFileAction::~CLocalFileAction() = default;

bool CLocalFileAction::Read()
{
    const TaskActionErrorType result = ReadWholeLocalFile(m_strFilePath, m_strFileContent);
    SetTaskActionErrorType(result);
    return result == TA_NO_ERROR;
}

bool CLocalFileAction::Write()
{
    if (m_strFilePath.empty()) {
        SetTaskActionErrorType(TA_EMPTY_PATH);
        return false;
    }
    if (m_strFileContent.empty()) {
        SetTaskActionErrorType(TA_EMPTY_CONTENT);
        return false;
    }
    // The file's folder must exist: nothing is created but the file.
    const std::string mapped = platform::devicePath(m_strFilePath);
    const size_t slash = mapped.find_last_of('/');
    struct stat st;
    // For "/a/b.txt" the slash is at 2 and "/a" is checked. A bare name or a file directly under
    // the root skips the check.
    if (slash != std::string::npos && slash > 0 &&
        (stat(mapped.substr(0, slash).c_str(), &st) != 0 || !S_ISDIR(st.st_mode))) {
        SetTaskActionErrorType(TA_FILE_OPEN_FAILED);
        return false;
    }
    if (!platform::writeFileAtomic(m_strFilePath, m_strFileContent)) {
        app_log(TA_LOG_MODULE, APP_LOG_WARNING, "TaskAction: cannot write %s.\n", m_strFilePath.c_str());
        SetTaskActionErrorType(TA_FILE_OPEN_FAILED);
        return false;
    }
    SetTaskActionErrorType(TA_NO_ERROR);
    return true;
}

}  // namespace NS_TA

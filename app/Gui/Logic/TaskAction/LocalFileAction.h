// Whole-file read or write of a local file (request type 1).
#pragma once

#include "TaskAction/TaskAction.h"

namespace NS_TA {

class CLocalFileAction : public CFileAction {
public:
    explicit CLocalFileAction(const std::string& strFilePath);
    ~CLocalFileAction() override;

    // The whole file becomes the content (every byte, zero bytes included).
    bool Read() override;
    // The content replaces the file; the file is never left half-written.
    bool Write() override;
};

// Reads a whole local file (a device path). Sets the error type of the
// failure (42, 43, 45 or 40) and leaves content as it was on failure.
TaskActionErrorType ReadWholeLocalFile(const std::string& strPath, std::string& content);

}  // namespace NS_TA

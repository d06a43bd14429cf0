// Contact import: not built yet (see docs/placeholders.md): logs, imports
// nothing, leaves the file.
#include "Directory/DirectoryDefine.h"
#include "Directory/XPortFactory.h"
#include "qel/trace.h"

int XPortFactory::ImportByPath(const char* path, bool append, bool appendGroups, bool checkSize)
{
    app_log(NS_DIRECTORY::DIR_LOG_MODULE, APP_LOG_WARNING,
            "XPortFactory::ImportByPath(%s, %d, %d, %d): contact import is not available\n",
            path != nullptr ? path : "(default)", append, appendGroups, checkSize);
    return 1;
}

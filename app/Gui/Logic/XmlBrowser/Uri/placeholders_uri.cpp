// URI commands of the XML browser, journaled until they are built (see
// docs/placeholders.md).
#include "XmlBrowser/Uri/URIProcesser.h"
#include "platform/journal.h"
#include "qel/trace.h"

CURIProcesser* GetURIProcesserInstance()
{
    static CURIProcesser s_instance;
    return &s_instance;
}

bool CURIProcesser::ProcessURI(std::string& uri)
{
    platform::journal::record("CURIProcesser::ProcessURI(" + platform::maskUrlCredentials(uri) + ")");
    return false;
}

// The one place where a URI of an XML browser object is taken apart and
// carried out: links to further objects and commands that act on the phone.
#pragma once

#include <string>

class CURIProcesser {
public:
    // Carries out one URI; for HTTP and HTTPS URIs the caller's string is
    // replaced by its encoded form.
    bool ProcessURI(std::string& uri);
};

CURIProcesser* GetURIProcesserInstance();

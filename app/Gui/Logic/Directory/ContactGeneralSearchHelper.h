// Synchronous search of the local contacts with cached results.
#pragma once

namespace NS_DIRECTORY {

class CContactGeneralSearchHelper {
public:
    // Forgets the cached key and results.
    void ResetKey();
};

}  // namespace NS_DIRECTORY

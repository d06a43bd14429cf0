// Shared line appearances (shared-line library).
#pragma once

#include <functional>
#include <string>

// Seizes (true) or releases (false) the shared-line appearance of a call (the
// talk logic's call information).
void bsSCA_SeizeLine(void* callInfo, bool seize);
// The first free appearance index of the line's shared line; 0 when none.
int bsSCA_GetFirstFreeIndex(int lineId);
// Whether a call on the appearance must seize the line first: true unless the
// appearance's status lies in 8 to 12.
bool bsSCA_BeNeedToSeizeLine(int lineId, int index);
// The party of an appearance (the incoming party when there is one): true
// when the shared-line service knows the line and the appearance.
bool bsSCA_GetLineIndexCallInfo(int accountId, int index, std::string& displayName, std::string& uri);

namespace sca_placeholder {
// What the shared-line service knows of an appearance, until the library is
// built: its status and its party. Appearances no test set are unknown
// (status 0, no party).
struct Appearance {
    int status = 0;
    bool known = false;
    std::string displayName;
    std::string uri;
};
void SetAppearance(int lineId, int index, const Appearance& appearance);
// Forgets every appearance a test set.
void ResetAppearances();
}  // namespace sca_placeholder

namespace sca_placeholder {
// The first free appearance index bsSCA_GetFirstFreeIndex answers for the
// line until the library is built (lines no test set: 0, none free).
void SetFirstFreeIndex(int lineId, int index);
// Forgets the free indexes a test set.
void ResetFirstFreeIndexes();
}  // namespace sca_placeholder

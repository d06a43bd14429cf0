#include "DssKey/Keys/DssKeyBLFBase.h"

CDssKeyBLFBase::CDssKeyBLFBase() = default;

void CDssKeyBLFBase::ForceUpdate(int, int) {}

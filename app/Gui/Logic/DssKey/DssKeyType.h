// The serialised names of the key types.
#pragma once

#include <string>

struct DssKeyTypeName {
    const char* name;
    int type;
};

// The 43 named key types in their fixed order, ended by {"", 67}.
extern const DssKeyTypeName g_DssKeyTypeNames[44];
enum { DSSKEY_NAMED_TYPE_COUNT = 43 };

// The type of a name (exact, case-sensitive); 0 when no name matches.
int DssKeyType_FromName(const std::string& name);

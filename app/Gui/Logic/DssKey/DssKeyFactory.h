// The key factory: one key class per key type.
#pragma once

class CDssKey;

// A new key object of the type's class (made with its default constructor),
// or null for a type without a class.
CDssKey* DssKeyFactory_Create(int type);
// Whether the type is one of the 43 named key types.
bool DssKeyFactory_IsNamedType(int type);

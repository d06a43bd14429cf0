// Test programs stand in for phonegui, which owns the start-up flag.
bool g_bAfterInit = true;

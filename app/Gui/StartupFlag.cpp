// The start-up flag read by the voice channel and the action URLs: true from
// process start; main clears it on the normal boot path and the screens set it
// again when they handle the injected key press.
bool g_bAfterInit = true;

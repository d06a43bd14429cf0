// Action URL and action URI (libEventHooks).
#pragma once

// Action-URL events.
enum {
    ACTION_URL_IP_CHANGED = 38,
};

// Sends the action URL configured for the event with empty call data; false
// when the action-URL object does not exist or the event has no URL.
bool ActionUR_SendUrl(int event);

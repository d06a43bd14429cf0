// Log lines of the call services (module 16).
#pragma once

#include "qel/trace.h"

enum { CALLSERVICES_LOG_MODULE = 16 };

#define CS_INFO(...) app_log(CALLSERVICES_LOG_MODULE, APP_LOG_INFO, __VA_ARGS__)
#define CS_WARN(...) app_log(CALLSERVICES_LOG_MODULE, APP_LOG_WARNING, __VA_ARGS__)

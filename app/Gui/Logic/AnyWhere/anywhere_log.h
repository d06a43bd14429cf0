// Log lines of the anywhere locations (module 14).
#pragma once

#include "qel/trace.h"

enum { ANYWHERE_LOG_MODULE = 14 };

#define AYW_INFO(...) app_log(ANYWHERE_LOG_MODULE, APP_LOG_INFO, __VA_ARGS__)
#define AYW_WARN(...) app_log(ANYWHERE_LOG_MODULE, APP_LOG_WARNING, __VA_ARGS__)

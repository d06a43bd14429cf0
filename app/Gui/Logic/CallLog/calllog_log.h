// Log lines of the call log (module 7).
#pragma once

#include "qel/trace.h"

enum { CALLLOG_LOG_MODULE = 7 };

#define CALLLOG_INFO(...) app_log(CALLLOG_LOG_MODULE, APP_LOG_INFO, __VA_ARGS__)

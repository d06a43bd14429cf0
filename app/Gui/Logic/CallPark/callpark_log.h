// Log lines of call park (module 19).
#pragma once

#include "qel/trace.h"

enum { CALLPARK_LOG_MODULE = 19 };

#define CALLPARK_INFO(...) app_log(CALLPARK_LOG_MODULE, APP_LOG_INFO, __VA_ARGS__)

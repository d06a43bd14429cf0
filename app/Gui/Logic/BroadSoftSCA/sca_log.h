// Log lines of the shared line (module 53; park notifications module 15).
#pragma once

#include "qel/trace.h"

enum { SCA_LOG_MODULE = 53, SCA_PARK_LOG_MODULE = 15 };

#define SCA_INFO(...) app_log(SCA_LOG_MODULE, APP_LOG_INFO, __VA_ARGS__)

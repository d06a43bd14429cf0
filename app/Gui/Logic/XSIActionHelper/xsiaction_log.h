// Log lines of the XSI request layer (module 41).
#pragma once

#include "qel/trace.h"

enum { XSI_LOG_MODULE = 41 };

#define XSI_INFO(...) app_log(XSI_LOG_MODULE, APP_LOG_INFO, __VA_ARGS__)
#define XSI_WARN(...) app_log(XSI_LOG_MODULE, APP_LOG_WARNING, __VA_ARGS__)

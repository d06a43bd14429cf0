/*
 * Shares the start-up flag among sources; its single definition is in StartupFlag.cpp.
 */
#pragma once

extern bool g_bAfterInit;

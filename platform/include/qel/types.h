// Basic platform types shared by every library.
//
// The device is a 32-bit ARM board, but message fields that carry object
// addresses (jobs, records, timer ids that are the address of an int member)
// must hold a pointer on any host, so they are pointer-wide here.
#pragma once

#include <cstddef>
#include <cstdint>

typedef uintptr_t QEL_WPARAM;   // message wParam, timer ids
typedef intptr_t  QEL_LPARAM;   // message lParam
typedef unsigned long QEL_TASK_ID;

// Opaque handle of a named message queue (local thread or outside process).
typedef struct qelQueueTag* QEL_THREAD_HANDLE;

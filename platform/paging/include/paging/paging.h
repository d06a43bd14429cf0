// Multicast paging library of the platform: relays audio between IP
// multicast groups and loopback RTP ports of the voice engine. Page starts
// and stops on the listened groups are reported through the event callbacks,
// on the library's own thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One paging stream as the library exchanges it (180 bytes).
struct PAGING_PARAM_T {
    int32_t paging_in;               // 1 received page or listen entry, 0 page sent
    int32_t payload;                 // RTP payload type of the codec
    char codec_name[16];
    char local_ip_address[48];
    int32_t local_port;
    char remoteIp[48];               // multicast group address
    int32_t udpPort;                 // multicast group port
    char request_ip_address[48];     // sender of a received page
    int32_t remote_port;             // engine's sending port of a received page
};
static_assert(sizeof(PAGING_PARAM_T) == 180, "PAGING_PARAM_T is 180 bytes");
static_assert(offsetof(PAGING_PARAM_T, payload) == 4, "PAGING_PARAM_T layout");
static_assert(offsetof(PAGING_PARAM_T, codec_name) == 8, "PAGING_PARAM_T layout");
static_assert(offsetof(PAGING_PARAM_T, local_ip_address) == 24, "PAGING_PARAM_T layout");
static_assert(offsetof(PAGING_PARAM_T, local_port) == 72, "PAGING_PARAM_T layout");
static_assert(offsetof(PAGING_PARAM_T, remoteIp) == 76, "PAGING_PARAM_T layout");
static_assert(offsetof(PAGING_PARAM_T, udpPort) == 124, "PAGING_PARAM_T layout");
static_assert(offsetof(PAGING_PARAM_T, request_ip_address) == 128, "PAGING_PARAM_T layout");
static_assert(offsetof(PAGING_PARAM_T, remote_port) == 176, "PAGING_PARAM_T layout");

// Kind of a paging stop.
enum STOPPAGE : int {
    STOPPAGE_END = 0,      // a page sent ends, or the sender of a received page stopped
    STOPPAGE_HOLD = 1,     // the page is held
    STOPPAGE_DEFAULT = 2,  // any other stop
};

// Events of the library.
enum { PAGING_EVENT_START = 1, PAGING_EVENT_STOP = 2 };
typedef void (*PAGING_EVENT_CALLBACK)(PAGING_PARAM_T* page);

int paging_init();
int paging_exit();
int paging_set_debug_level(int level);
int paging_set_event_callback(int event, PAGING_EVENT_CALLBACK callback);
int paging_add_listen(PAGING_PARAM_T* page);
int paging_remove_listen(PAGING_PARAM_T* page);
// 0: the stream started / stopped.
int paging_start(PAGING_PARAM_T* page);
int paging_stop(PAGING_PARAM_T* page, STOPPAGE kind);

// The stand-in: every call is journaled as
//   "<function>(in=%d pt=%d codec=%s local=%s:%d group=%s:%d sender=%s rport=%d[ kind=%d])"
// (paging_init, paging_exit: "<function>()"; debug level and callbacks with
// their number).
namespace platform {
namespace paging {
// The journal text of a record (the part between the parentheses).
std::string describe(const PAGING_PARAM_T& page);
// Raises an event (PAGING_EVENT_START / STOP) for the record on a thread of
// the stand-in's own, as the library does when a page starts or stops on a
// group; returns when the callback has returned (false: no callback set).
bool raiseEvent(int event, const PAGING_PARAM_T& page);
// What paging_start and paging_stop answer from now on (0 by default).
void setResult(int result);
// Forgets callbacks and answers.
void reset();
}  // namespace paging
}  // namespace platform

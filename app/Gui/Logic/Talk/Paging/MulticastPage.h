// Multicast paging: pages sent to and received from IP multicast groups,
// each shown as a call of its own.
#pragma once

#include <cstddef>
#include <cstdint>

// One paging stream as the paging library exchanges it (180 bytes).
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
static_assert(offsetof(PAGING_PARAM_T, codec_name) == 8, "PAGING_PARAM_T layout");
static_assert(offsetof(PAGING_PARAM_T, local_ip_address) == 24, "PAGING_PARAM_T layout");
static_assert(offsetof(PAGING_PARAM_T, local_port) == 72, "PAGING_PARAM_T layout");
static_assert(offsetof(PAGING_PARAM_T, remoteIp) == 76, "PAGING_PARAM_T layout");
static_assert(offsetof(PAGING_PARAM_T, udpPort) == 124, "PAGING_PARAM_T layout");
static_assert(offsetof(PAGING_PARAM_T, request_ip_address) == 128, "PAGING_PARAM_T layout");
static_assert(offsetof(PAGING_PARAM_T, remote_port) == 176, "PAGING_PARAM_T layout");

// Kind of a paging stop.
enum STOPPAGE : int {
    STOPPAGE_END = 0,
    STOPPAGE_HOLD = 1,
    STOPPAGE_DEFAULT = 2,
};

class CMulticastPage {
public:
    static CMulticastPage& GetInstance();
    // Reads the listen groups of the multicast paging configuration.
    static void InitInfo();

    // Starts or stops the stream of the page session that holds the call id.
    bool PagingTalkSwitch(int callId, bool start);
    bool StartPagingTalk(PAGING_PARAM_T* page);
    bool StopPagingTalk(PAGING_PARAM_T* page, STOPPAGE kind);
    // Whether the address (ip:port) is a multicast group address.
    static bool BeMulticastIP(const char* address);
    // Offers the waiting pages again.
    void RestartWaitPage();

private:
    CMulticastPage() = default;
};

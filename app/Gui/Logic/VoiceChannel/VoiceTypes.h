// Types of the voice channel shared with the rest of the phone: logical
// channels, tone and volume kinds, DTMF directions and the media description
// of a call that travels to the voice engine.
#pragma once

#include <cstddef>
#include <cstdint>

// Logical audio channel. 0 is a request (automatic), never a current channel.
enum CHANNEL_MODE : int {
    CHANNEL_AUTO = 0,
    CHANNEL_IDLE = 1,
    CHANNEL_RING = 2,
    CHANNEL_NONE = 3,
    CHANNEL_HANDSET = 4,
    CHANNEL_HANDFREE = 5,
    CHANNEL_HEADSET = 6,
    CHANNEL_GROUP = 7,   // speaker together with handset or headset
    CHANNEL_TALK = 8,
    CHANNEL_2HEADSET = 9,  // two headsets (call-centre training)
    CHANNEL_HANDFREE_MUTE = 10,  // hands-free, microphone muted
    CHANNEL_HANDFREE_2 = 11,     // hands-free, second engine path
};

// Physical audio path of the voice engine.
enum REAL_CHANNEL : int {
    REAL_CHANNEL_NONE = 0,
    REAL_CHANNEL_HANDSET = 1,
    REAL_CHANNEL_HEADSET = 2,  // wired, or the Bluetooth headset when connected
    REAL_CHANNEL_HANDFREE = 3,
    REAL_CHANNEL_GROUP_HEADSET = 4,
    REAL_CHANNEL_GROUP_HANDSET = 5,
    REAL_CHANNEL_2HEADSET = 6,
    REAL_CHANNEL_HANDFREE_2 = 7,
    REAL_CHANNEL_HANDFREE_MUTE = 8,
};

enum GROUP_TYPE : int {
    GROUP_HANDSET = 0,
    GROUP_HEADSET = 1,
};

// Tone kinds (the engine's tone code of each is kept by the voice channel).
enum TONE_TYPE : int {
    TONE_DIAL = 0,
    TONE_RINGBACK = 1,
    TONE_INTERCOM_ALERT = 2,   // intercom and auto-answer alert while ringing
    TONE_FINISHED = 3,         // finished and auto-redial screens
    TONE_XMLBROWSER_BEEP = 4,  // on the ring channel
    TONE_PAGING_START = 5,     // multicast paging
    TONE_6 = 6,
    TONE_7 = 7,
    TONE_CALL_COMPLETION = 8,
    TONE_VOICE_MAIL = 9,
    TONE_TEXT_MESSAGE = 10,    // text-message and pickup alert
    TONE_REMINDER = 11,        // failed transfer, talk-screen reminders
    TONE_PARK_REMINDER = 12,   // park notification, in-talk reminders
    TONE_PARTITION_DIAL = 13,  // dial tone with partition tones on
    TONE_RINGBACK_ALT = 14,    // ringback flagged by the call information
    TONE_15 = 15,
};

// Kinds of sound, each with its own stored level.
enum VOLUME_TYPE : int {
    VOLUME_AUTO = 0,  // the kind for the present state (never stored)
    VOLUME_RING = 1,
    VOLUME_COLOR_RINGBACK = 2,
    VOLUME_TALK_HANDFREE = 3,
    VOLUME_TALK_HANDSET = 4,
    VOLUME_TALK_HEADSET = 5,
    VOLUME_TONE_HANDFREE = 6,
    VOLUME_TONE_HANDSET = 7,
    VOLUME_TONE_HEADSET = 8,
    VOLUME_GROUP = 9,
};

// Where a DTMF digit goes.
enum DTMF_DIR : int {
    DTMF_DIR_LOCAL = 1,   // played locally only
    DTMF_DIR_REMOTE = 2,  // sent to the far end only
    DTMF_DIR_BOTH = 3,
};

// Kinds of mute of the engine interface; this phone's engine takes none of
// them (voice_SetMute has no effect).
enum MUTE_TYPE : int {
    MUTE_VOICE = 0,
    MUTE_VIDEO = 1,
};

// Media description of one call, filled by the SIP side and carried unchanged
// to the voice engine (extra data of the talk and network messages). Integers
// are 32-bit little-endian (the byte order of the phone and of the engine);
// texts are NUL-terminated within their field.
struct VOICE_PARAM {
    char szLocalIP[48];
    int32_t iAudioLocalPort;
    int32_t iVideoLocalPort;
    int32_t iAudioLocalRtcpPort;
    int32_t iVideoLocalRtcpPort;
    char szAudioRemoteIP[48];
    char szVideoRemoteIP[48];
    int32_t iAudioRemotePort;
    int32_t iVideoRemotePort;
    int32_t iAudioRemoteRtcpPort;
    int32_t iVideoRemoteRtcpPort;
    int32_t iAudioEncPayload;
    int32_t iAudioDecPayload;
    char szAudioEncName[16];
    char szAudioDecName[16];
    char szAudioEncParam[100];
    char szAudioDecParam[100];
    int32_t iAudioRate;
    int32_t iVideoEncPayload;
    int32_t iVideoDecPayload;
    char szVideoEncName[16];
    char szVideoDecName[16];
    char szVideoEncParam[100];
    char szVideoDecParam[100];
    int32_t iVideoRate;
    int32_t iDtmfPayload;
    int32_t aVideoRemoteRect[4];  // x, y, width, height
    int32_t aVideoLocalRect[4];   // x, y, width, height
    int32_t iAudioRemoteBandwidth;
    int32_t iVideoRemoteBandwidth;
    int32_t iAudioLocalBandwidth;
    int32_t iVideoLocalBandwidth;
    int32_t iAudioSendRecvMode;
    int32_t iVideoSendRecvMode;
    char szAudioSrtpEncOption[100];
    char szAudioSrtpDecOption[100];
    char szVideoSrtpEncOption[100];
    char szVideoSrtpDecOption[100];
};

static_assert(sizeof(VOICE_PARAM) == 1124, "VOICE_PARAM is 1124 bytes");
static_assert(offsetof(VOICE_PARAM, szLocalIP) == 0, "VOICE_PARAM layout");
static_assert(offsetof(VOICE_PARAM, iAudioLocalPort) == 48, "VOICE_PARAM layout");
static_assert(offsetof(VOICE_PARAM, iVideoLocalPort) == 52, "VOICE_PARAM layout");
static_assert(offsetof(VOICE_PARAM, iAudioLocalRtcpPort) == 56, "VOICE_PARAM layout");
static_assert(offsetof(VOICE_PARAM, iVideoLocalRtcpPort) == 60, "VOICE_PARAM layout");
static_assert(offsetof(VOICE_PARAM, szAudioRemoteIP) == 64, "VOICE_PARAM layout");
static_assert(offsetof(VOICE_PARAM, szVideoRemoteIP) == 112, "VOICE_PARAM layout");
static_assert(offsetof(VOICE_PARAM, iAudioRemotePort) == 160, "VOICE_PARAM layout");
static_assert(offsetof(VOICE_PARAM, iVideoRemotePort) == 164, "VOICE_PARAM layout");
static_assert(offsetof(VOICE_PARAM, iAudioRemoteRtcpPort) == 168, "VOICE_PARAM layout");
static_assert(offsetof(VOICE_PARAM, iVideoRemoteRtcpPort) == 172, "VOICE_PARAM layout");
static_assert(offsetof(VOICE_PARAM, iAudioEncPayload) == 176, "VOICE_PARAM layout");
static_assert(offsetof(VOICE_PARAM, iAudioDecPayload) == 180, "VOICE_PARAM layout");
static_assert(offsetof(VOICE_PARAM, szAudioEncName) == 184, "VOICE_PARAM layout");
static_assert(offsetof(VOICE_PARAM, szAudioDecName) == 200, "VOICE_PARAM layout");
static_assert(offsetof(VOICE_PARAM, szAudioEncParam) == 216, "VOICE_PARAM layout");
static_assert(offsetof(VOICE_PARAM, szAudioDecParam) == 316, "VOICE_PARAM layout");
static_assert(offsetof(VOICE_PARAM, iAudioRate) == 416, "VOICE_PARAM layout");
static_assert(offsetof(VOICE_PARAM, iVideoEncPayload) == 420, "VOICE_PARAM layout");
static_assert(offsetof(VOICE_PARAM, iVideoDecPayload) == 424, "VOICE_PARAM layout");
static_assert(offsetof(VOICE_PARAM, szVideoEncName) == 428, "VOICE_PARAM layout");
static_assert(offsetof(VOICE_PARAM, szVideoDecName) == 444, "VOICE_PARAM layout");
static_assert(offsetof(VOICE_PARAM, szVideoEncParam) == 460, "VOICE_PARAM layout");
static_assert(offsetof(VOICE_PARAM, szVideoDecParam) == 560, "VOICE_PARAM layout");
static_assert(offsetof(VOICE_PARAM, iVideoRate) == 660, "VOICE_PARAM layout");
static_assert(offsetof(VOICE_PARAM, iDtmfPayload) == 664, "VOICE_PARAM layout");
static_assert(offsetof(VOICE_PARAM, aVideoRemoteRect) == 668, "VOICE_PARAM layout");
static_assert(offsetof(VOICE_PARAM, aVideoLocalRect) == 684, "VOICE_PARAM layout");
static_assert(offsetof(VOICE_PARAM, iAudioRemoteBandwidth) == 700, "VOICE_PARAM layout");
static_assert(offsetof(VOICE_PARAM, iVideoRemoteBandwidth) == 704, "VOICE_PARAM layout");
static_assert(offsetof(VOICE_PARAM, iAudioLocalBandwidth) == 708, "VOICE_PARAM layout");
static_assert(offsetof(VOICE_PARAM, iVideoLocalBandwidth) == 712, "VOICE_PARAM layout");
static_assert(offsetof(VOICE_PARAM, iAudioSendRecvMode) == 716, "VOICE_PARAM layout");
static_assert(offsetof(VOICE_PARAM, iVideoSendRecvMode) == 720, "VOICE_PARAM layout");
static_assert(offsetof(VOICE_PARAM, szAudioSrtpEncOption) == 724, "VOICE_PARAM layout");
static_assert(offsetof(VOICE_PARAM, szAudioSrtpDecOption) == 824, "VOICE_PARAM layout");
static_assert(offsetof(VOICE_PARAM, szVideoSrtpEncOption) == 924, "VOICE_PARAM layout");
static_assert(offsetof(VOICE_PARAM, szVideoSrtpDecOption) == 1024, "VOICE_PARAM layout");
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "VOICE_PARAM integers travel little-endian: this build needs a little-endian target"
#endif

// Channel key codes of the screens' key events.
enum {
    VOICE_KEY_HANDFREE = 0x1000039,
    VOICE_KEY_HEADSET = 0x1000040,
    VOICE_KEY_ON_HOOK = 0x2000080,
    VOICE_KEY_OFF_HOOK = 0x2000081,
    VOICE_KEY_EHS_OPEN = 0x2000084,   // wireless headset switched on
    VOICE_KEY_EHS_CLOSE = 0x2000085,  // wireless headset switched off
    VOICE_KEY_VOLUME_UP = 0x100003e,
    VOICE_KEY_VOLUME_DOWN = 0x100003d,
};

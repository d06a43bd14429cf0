// Common helpers of the talk logic: the timer convention, key tests, number
// masking and forming, the text shown for a failed call and the media
// parameter block's comparison and log. Main thread only; no state.
#pragma once

#include <cstdint>
#include <string>

#include "VoiceChannel/VoiceTypes.h"

namespace QEL_MsgQueueHelper {
class msgObject;
}

// ---- timers
// A timer of the talk logic is an int member of its owner: the member's
// address is the thread timer's id, its value the period in milliseconds while
// armed and -1 while not. Owners set their members to -1 when constructed.
//
// Arms the timer with the member's value as period (a value below 1 is
// raised to 1 and written back). Thread timers repeat: a one-shot handler
// cancels its timer first.
void SetTimer(int& timer);
// Disarms the timer and writes -1; false (nothing done) when it held -1.
bool CancelTimer(int& timer);
// The timer id of a member, as the expiry message 0x8113 carries it in wParam.
inline uintptr_t TimerId(const int& timer)
{
    return reinterpret_cast<uintptr_t>(&timer);
}

// ---- key codes of the screens framework
enum TALK_KEY_CODE : int {
    PHONE_KEY_HANDFREE = 0x1000039,
    PHONE_KEY_HEADSET = 0x1000040,
    PHONE_KEY_HANDSET_ON_HOOK = 0x2000080,
    PHONE_KEY_HANDSET_OFF_HOOK = 0x2000081,
    PHONE_KEY_EHS_OPEN = 0x2000084,   // wireless headset switched on
    PHONE_KEY_EHS_CLOSE = 0x2000085,  // wireless headset switched off
};

// '0' to '9', 'A' to 'D', '*' and '#'.
bool IsDigitKey(int key);
// Whether the key is the configured send key ("KeyAsSendSwitch": 1 '#',
// 2 '*', otherwise none).
bool IsSendDigitKey(int key);
// Whether this channel key ends the call in the present audio state.
bool IsChannelKeyToExit(int key);
// The character the key types in the dialling input method ("DialingIMEName").
std::string GetDigitKeyString(int key);
// Whether a programmable key of this type places or takes a call: pickup,
// call park, voice mail, speed dial, intercom, line, BLF, group pickup,
// paging and BLF list.
bool IsCallKeyType(int type);

// ---- numbers and texts
// The number as shown: the "PSWDialLength" characters after the password
// prefix "PSWDialPrefix" masked with '*' when "EnablePSWDial" is on and the
// number starts with the prefix. The caller's number is not changed.
std::string HidePSW(const std::string& number);
// Drops from the number every character (UTF-8) found in "CallNumFilter".
void RemoveInvalidChar(std::string& number);
void ReplaceChar(std::string& text, char from, char to);
// Replaces every occurrence of from by to, left to right (from not empty).
void ReplaceSubString(std::string& text, std::string from, std::string to);
// SIP URI of a transfer target: "sip:user@host" (filtered user, stars of the
// host made dots) for a number holding both; else "sip:number@server", or
// the number unchanged when the server is empty. Parts longer than 99
// characters are cut to 99.
std::string FormatSIPNumber(const std::string& number, const std::string& server);
// Splits a URI (a leading "sip:" dropped) into user and server; both buffers
// are 100 bytes. Without an "@" the whole text is the user and server is not
// written.
void GetSipInfoFromURI(std::string uri, char* user, char* server);
// True when every character is '0' to '9' (also for an empty text); false
// for null.
bool IsAllDigit(const char* text);
bool IsValidIP(const char* text);
// Text shown for a failed call (message 0xa0009): the configured
// "Code403Info" for code 403 when set, else the reason text the message
// carries, else "" (the screen chooses its text).
std::string GetCodeShowInfo(QEL_MsgQueueHelper::msgObject& msg);

// ---- time and numbers
// A random number; the generator is seeded once, at the first call.
int GetRand();
// The local time packed as (year % 100) << 26 | month << 22 | day << 17 |
// hour << 12 | minute << 6 | second, 32 bits, sign-extended.
int64_t GetCurrentTick();

// ---- media parameters
enum CODEC_TYPE : int {
    CODEC_TYPE_AUDIO_VIDEO = 1,
    CODEC_TYPE_AUDIO = 2,
    CODEC_TYPE_VIDEO = 3,
};
// True when the first 1120 bytes of both blocks are equal; false for null.
bool VoiceParamCompare(const VOICE_PARAM* a, const VOICE_PARAM* b);
// 2 audio codecs agree, 3 video codecs agree, 4 video on one side only, 0 no.
int NegotiationParamCodec(VOICE_PARAM* a, VOICE_PARAM* b, CODEC_TYPE type);
// Writes the block to the log, one line per field.
void PrintVoice(VOICE_PARAM* param);
// The media block of a message's extra data: a copy of the bytes received
// into param (the rest zero, every text terminated). False, with a log line,
// when the block is missing or shorter than VOICE_PARAM (param is still
// filled as far as the block goes).
bool ReadVoiceParam(const QEL_MsgQueueHelper::msgObject& msg, VOICE_PARAM& param);

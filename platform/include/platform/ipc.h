// The endpoint through which outside processes reach a running phonegui: a
// UNIX-domain stream socket "/tmp/phone-ipc.sock" under the root (mode 0600,
// so only the phone's own user can connect).
//
// Frames, both ways: a 4-byte little-endian length of what follows, then one
// kind byte and the kind's fields, integers little-endian and fixed-width,
// texts as a 1-byte length and the bytes (no terminator):
//
//   from a client
//   0x01 post       queue text, u32 id, i64 wParam, i64 lParam, u32 size, extra bytes
//   0x02 send       the same; the phone answers 0x82 with the reply word
//   0x03 subscribe  u8 flags (1: first what the journal of each queue holds),
//                   u8 count, count queue texts; "*screens" names the screens'
//                   notifications and the screens stand-in's journal
//   from the phone
//   0x81 posted     i32 result of the post (0: refused)
//   0x82 replied    i32 reply word
//   0x83 message    queue text, u32 id, i64 wParam, i64 lParam, u8 flags
//                   (1 synchronous, 2 broadcast), u32 size, extra bytes
//   0x84 notified   u32 id, i64 wParam, i64 lParam, u8 flag, u32 size, extra bytes
//   0x85 journal    u32 size, the entry's text
//   0x86 subscribed u8 count of the queues taken (names of no remote queue are not)
//
// A frame longer than kIpcMaxFrame, of an unknown kind, or whose fields do not
// fill it exactly is dropped with a log line and its connection closed. A
// subscriber that lets more than kIpcMaxBacklog bytes pile up is dropped.
// A post or send of an id that only the phone's own threads post (its
// parameters hold an address of this process: see ownThreadsOnly) is refused
// with a log line and answered 0; nothing reaches a queue.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {
namespace ipc {

enum : uint8_t {
    kPost = 0x01,
    kSend = 0x02,
    kSubscribe = 0x03,
    kPosted = 0x81,
    kReplied = 0x82,
    kMessage = 0x83,
    kNotified = 0x84,
    kJournal = 0x85,
    kSubscribed = 0x86,
};
enum : uint8_t { kSubscribeHistory = 1 };
enum : uint8_t { kFlagSynchronous = 1, kFlagBroadcast = 2 };

constexpr size_t kIpcMaxFrame = 64 * 1024 + 512;
constexpr size_t kIpcMaxBacklog = 4 * 1024 * 1024;
constexpr const char* kSocketPath = "/tmp/phone-ipc.sock";
constexpr const char* kScreens = "*screens";

// True for the ids whose wParam, lParam or extra data holds an address image
// of this process: the task-action job message 0x8000 (lParam a job) and the
// thread-timer expiry 0x8113 (wParam a timer id, mostly the address of its
// owner's member). The phone posts them to its own queues directly, never
// through the endpoint, so they are refused when they come from outside.
bool ownThreadsOnly(uint32_t id);

// Opens the endpoint and serves it on a thread of its own. An existing socket
// file is replaced only when nothing answers on it (a phonegui that is gone);
// a live one, or a file that is no socket, makes start fail.
bool start();
// Closes every connection and removes the socket file.
void stop();
bool running();

}  // namespace ipc
}  // namespace platform

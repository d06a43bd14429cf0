// The main queue under load: eight threads flood "app_phoneCore" with
// messages with and without extra data while thread timers fire and
// handlers are registered and unregistered. Every message arrives once, in
// the order its sender posted it, with its own extra data, and a second
// flood leaves no more memory in use than the first.
// SOAK_MESSAGES sets the number of messages (scripts/tsan.sh runs a million).
#include <gtest/gtest.h>

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/loop.h"
#include "qel/msgqueue.h"
#include "test_root.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define SOAK_SANITIZER_HEAP 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define SOAK_SANITIZER_HEAP 1
#endif
#ifdef SOAK_SANITIZER_HEAP
// The sanitizer's own count of heap bytes in use (its allocator replaces
// malloc's, so mallinfo knows nothing).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

const unsigned kFloodId = 0x7f001;
const int kSenders = 8;

struct Tally {
    std::vector<long> next = std::vector<long>(kSenders, 0);
    long delivered = 0;
    long outOfOrder = 0;
    long badExtra = 0;
    long extraSeen = 0;
    long spare = 0;
    long timers = 0;
};
Tally* g_tally = nullptr;

// The extra data of message `seq`: its number's bytes repeated.
std::vector<unsigned char> extraFor(long seq)
{
    std::vector<unsigned char> data(8 + seq % 57);
    for (size_t i = 0; i < data.size(); ++i) {
        data[i] = static_cast<unsigned char>((seq >> (8 * (i % 4))) & 0xff);
    }
    return data;
}

int onFlood(QEL_MsgQueueHelper::msgObject& msg)
{
    Tally& t = *g_tally;
    const int sender = static_cast<int>(msg.wParam);
    const long seq = static_cast<long>(msg.lParam);
    if (sender < 0 || sender >= kSenders) {
        ++t.outOfOrder;
        return 1;
    }
    if (seq != t.next[sender]) {
        ++t.outOfOrder;
    }
    t.next[sender] = seq + 1;
    ++t.delivered;
    if (seq % 3 == 0) {
        ++t.extraSeen;
        const std::vector<unsigned char> want = extraFor(seq);
        if (msg.GetExtraSize() != static_cast<int>(want.size()) ||
            memcmp(msg.GetExtraData(), want.data(), want.size()) != 0) {
            ++t.badExtra;
        }
    } else if (msg.GetExtraSize() != 0) {
        ++t.badExtra;
    }
    return 1;
}

int onSpare(QEL_MsgQueueHelper::msgObject&)
{
    ++g_tally->spare;
    return 0;
}

int onTimer(QEL_MsgQueueHelper::msgObject& msg)
{
    if (msg.wParam >= 0x5000 && msg.wParam < 0x5008) {
        ++g_tally->timers;
    }
    return 0;
}

size_t heapInUse()
{
#ifdef SOAK_SANITIZER_HEAP
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

long messageCount()
{
    const char* env = getenv("SOAK_MESSAGES");
    long n = env != nullptr ? atol(env) : 0;
    return n > 0 ? n : 80000;
}

class MainQueueSoakTest : public phonetest::RootedTest {
protected:
    void SetUp() override
    {
        g_tally = &m_tally;
        ASSERT_TRUE(QelMsgHandler_RegisterMsgHandle(kFloodId, kFloodId, onFlood));
        ASSERT_TRUE(QelMsgHandler_RegisterMsgHandle(0x8113, 0x8113, onTimer));
    }
    void TearDown() override
    {
        QelMsgHandler_UnregisterMsgHandle(kFloodId, kFloodId, onFlood);
        QelMsgHandler_UnregisterMsgHandle(0x8113, 0x8113, onTimer);
        for (unsigned id = 0x5000; id < 0x5008; ++id) {
            timerKillThreadTimer(id);
        }
        platform::runUntilIdle();
        g_tally = nullptr;
    }

    // One flood of `total` messages; the main thread pumps, moves the clock and
    // changes the handler table while the senders post.
    void flood(long total)
    {
        m_tally = Tally();
        const long perSender = total / kSenders;
        QEL_THREAD_HANDLE main = msgGetThreadByName("app_phoneCore");
        std::atomic<long> refused{0};
        std::vector<std::thread> senders;
        for (int s = 0; s < kSenders; ++s) {
            senders.emplace_back([&, s] {
                for (long seq = 0; seq < perSender; ++seq) {
                    int ok;
                    if (seq % 3 == 0) {
                        const std::vector<unsigned char> data = extraFor(seq);
                        ok = msgPostMsgToThreadEx(main, kFloodId, s, seq, static_cast<int>(data.size()), data.data());
                    } else {
                        ok = msgPostMsgToThread(main, kFloodId, s, seq);
                    }
                    if (!ok) {
                        ++refused;
                    }
                }
            });
        }
        for (unsigned id = 0x5000; id < 0x5008; ++id) {
            timerSetThreadTimer(id, 1 + (id & 3));
        }
        const long expected = perSender * kSenders;
        long rounds = 0;
        while (m_tally.delivered < expected && refused == 0) {
            platform::pumpMainQueue();
            platform::advanceClock(1);
            if (++rounds % 64 == 0) {
                // A handler joins and leaves in the middle of the flood; the
                // flood's own handler sees every message whatever it does.
                QelMsgHandler_RegisterMsgHandle(kFloodId - 1, kFloodId + 1, onSpare);
                platform::pumpMainQueue();
                QelMsgHandler_UnregisterMsgHandle(kFloodId - 1, kFloodId + 1, onSpare);
            }
        }
        for (auto& t : senders) {
            t.join();
        }
        platform::advanceClock(8);
        platform::runUntilIdle();
        ASSERT_EQ(refused.load(), 0);
        EXPECT_EQ(m_tally.delivered, expected);
        EXPECT_EQ(m_tally.outOfOrder, 0);
        EXPECT_EQ(m_tally.badExtra, 0);
        EXPECT_EQ(m_tally.extraSeen, kSenders * ((perSender + 2) / 3));
        EXPECT_GT(m_tally.timers, 0);
    }

    Tally m_tally;
};

TEST_F(MainQueueSoakTest, EveryMessageOnceInOrderAndNoGrowth)
{
    const long total = messageCount();
    flood(total);
    const size_t afterFirst = heapInUse();
    flood(total);
    const size_t afterSecond = heapInUse();
    EXPECT_LT(afterSecond, afterFirst + 1024 * 1024)
        << "heap in use grew from " << afterFirst << " to " << afterSecond << " bytes over a second flood";
}

}  // namespace

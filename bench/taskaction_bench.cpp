// Task actions: the round trip of an empty job (post to a worker, run, deliver
// back to the main thread) against a bare std::thread + condition-variable
// handoff; and 100 small HTTP downloads from a local server that answers each
// after 20 ms, run in parallel on the workers against the same downloads one
// after the other on the calling thread. After the table, one line per pair:
// our time, the baseline's, the ratio.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "TaskAction/TaskActionThreadManager.h"
#include "TaskAction/taskaction_api.h"
#include "config/configParser.h"
#include "dl/download.h"
#include "platform/loop.h"
#include "qel/paths.h"
#include "qel/trace.h"

#include "bench_util.h"

namespace {

const int kDownloads = 100;
std::string g_root;

// A small HTTP/1.0 server on 127.0.0.1: every request gets the same 512-byte
// body after a fixed delay (as a real server's answer takes its time), so the
// parallel figure shows what the workers give; one thread per connection.
const int kAnswerDelayMs = 20;

class LocalHttpServer {
public:
    bool Start()
    {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        if (m_fd < 0) {
            return false;
        }
        int on = 1;
        setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof(addr);
        if (bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || listen(m_fd, 256) != 0 ||
            getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
            return false;
        }
        m_port = ntohs(addr.sin_port);
        std::thread([this] { Accept(); }).detach();
        return true;
    }
    int Port() const { return m_port; }

private:
    void Accept()
    {
        for (;;) {
            int client = accept(m_fd, nullptr, nullptr);
            if (client < 0) {
                continue;
            }
            std::thread([client] { Serve(client); }).detach();
        }
    }
    static void Serve(int client)
    {
        std::string request;
        char buf[1024];
        while (request.find("\r\n\r\n") == std::string::npos) {
            ssize_t n = read(client, buf, sizeof(buf));
            if (n <= 0) {
                close(client);
                return;
            }
            request.append(buf, static_cast<size_t>(n));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kAnswerDelayMs));
        std::string answer = "HTTP/1.0 200 OK\r\nContent-Length: 512\r\nContent-Type: text/plain\r\n\r\n";
        answer += std::string(512, 'b');
        ssize_t w = write(client, answer.data(), answer.size());
        (void)w;
        close(client);
    }

    int m_fd = -1;
    int m_port = 0;
};

LocalHttpServer g_server;

void SetUp()
{
    if (!g_root.empty()) {
        return;
    }
    g_root = bench::makePhoneRoot("taskaction-bench");
    std::filesystem::create_directories(g_root + "/tmp/bench");
    if (!g_server.Start()) {
        fprintf(stderr, "cannot start the local HTTP server\n");
        exit(1);
    }
    NS_TA::CTaskActionThreadManager::GetInstance();
}

class EmptyJob : public NS_TA::CTaskAction {
public:
    EmptyJob() { SetRequestType(NS_TA::TA_REQUEST_NETWORK_FILE); }
    bool Exec() override
    {
        SetTaskActionErrorType(NS_TA::TA_NO_ERROR);
        return true;
    }
};

class CountingReceiver : public NS_TA::CTaskActionCallbackBase {
public:
    void OnTaskActionCallback(NS_TA::CTaskAction* job) override
    {
        ++delivered;
        if (!job->IsOperationSucceed()) {
            ++failed;
        }
        job->Release();  // the creator's reference
    }
    int delivered = 0;
    int failed = 0;
};

void JobRoundTripOurs(benchmark::State& state)
{
    SetUp();
    CountingReceiver receiver;
    for (auto _ : state) {
        EmptyJob* job = NS_TA::CreateObject<EmptyJob>();
        job->SetSync(false);
        job->SetCallback(&receiver);
        const int before = receiver.delivered;
        TaskAction_ExecAction(job);
        platform::pumpUntil([&] { return receiver.delivered > before; }, 5000);
    }
    if (receiver.failed != 0 || receiver.delivered != static_cast<int>(state.iterations())) {
        state.SkipWithError("a job was not delivered");
    }
}

// The same handoff with nothing but a thread, a mutex and two condition
// variables: the main thread hands a task over and waits for it to come back.
void JobRoundTripBaseline(benchmark::State& state)
{
    std::mutex mutex;
    std::condition_variable toWorker;
    std::condition_variable toMain;
    std::function<void()> task;
    bool done = false;
    bool stop = false;
    std::thread worker([&] {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            toWorker.wait(lock, [&] { return stop || static_cast<bool>(task); });
            if (stop) {
                return;
            }
            std::function<void()> t = std::move(task);
            task = nullptr;
            lock.unlock();
            t();
            lock.lock();
            done = true;
            toMain.notify_one();
        }
    });
    int ran = 0;
    for (auto _ : state) {
        std::unique_lock<std::mutex> lock(mutex);
        done = false;
        task = [&ran] { ++ran; };
        toWorker.notify_one();
        toMain.wait(lock, [&] { return done; });
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        stop = true;
    }
    toWorker.notify_one();
    worker.join();
    benchmark::DoNotOptimize(ran);
}

std::string LocalFile(int i)
{
    return "/tmp/bench/file" + std::to_string(i) + ".txt";
}

std::string Url(int i)
{
    return "http://127.0.0.1:" + std::to_string(g_server.Port()) + "/file" + std::to_string(i);
}

// state.range(0) downloads posted at once to the workers.
void HttpOurs(benchmark::State& state)
{
    SetUp();
    const int downloads = static_cast<int>(state.range(0));
    CountingReceiver receiver;
    for (auto _ : state) {
        const int before = receiver.delivered;
        for (int i = 0; i < downloads; ++i) {
            NS_TA::CNetworkFileAction* job = TaskAction_CreateNetworkFileAction(LocalFile(i).c_str(), Url(i).c_str());
            job->SetSync(false);
            job->SetCallback(&receiver);
            TaskAction_ExecAction(job);
        }
        platform::pumpUntil([&] { return receiver.delivered >= before + downloads; }, 60000);
    }
    if (receiver.failed != 0) {
        state.SkipWithError("a download failed");
    }
}

// The same downloads one after the other on the calling thread.
void HttpBaseline(benchmark::State& state)
{
    SetUp();
    const int downloads = static_cast<int>(state.range(0));
    int failed = 0;
    for (auto _ : state) {
        for (int i = 0; i < downloads; ++i) {
            const std::string url = Url(i);
            DownloadUrlInfo info;
            memset(&info, 0, sizeof(info));
            info.url = const_cast<char*>(url.c_str());
            dl_response_t response;
            memset(&response, 0, sizeof(response));
            if (dl_http_recv_to_file(&info, LocalFile(i).c_str(), nullptr, &response) != 0) {
                ++failed;
            }
        }
    }
    if (failed != 0) {
        state.SkipWithError("a download failed");
    }
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("job_round_trip/ours", JobRoundTripOurs)->UseRealTime();
    benchmark::RegisterBenchmark("job_round_trip/baseline", JobRoundTripBaseline)->UseRealTime();
    benchmark::RegisterBenchmark("http_100/ours", HttpOurs)->Arg(kDownloads)->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("http_100/baseline", HttpBaseline)
        ->Arg(kDownloads)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    // As many downloads as there are general workers: each finds one idle.
    benchmark::RegisterBenchmark("http_5/ours", HttpOurs)->Arg(5)->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("http_5/baseline", HttpBaseline)->Arg(5)->UseRealTime()->Unit(benchmark::kMillisecond);
    bench::runWithRatios(argc, argv, "\nratio ours / baseline (real time, measured in this run):\n",
                         "/baseline", bench::RatioReporter::kRealTime);
    bench::removePhoneRoot(g_root);
    return 0;
}

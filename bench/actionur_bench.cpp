// Action URL: one event whose URL holds every variable, filled in, fetched from
// a local HTTP server on 127.0.0.1 (tests/data/taskaction_http_server.py) and
// waited for until its job's result is back on the main thread, against a bare
// libcurl GET of the same finished URL from the same server. After the table,
// one line per pair: our time, the baseline's, the ratio.
#include <benchmark/benchmark.h>

#include <curl/curl.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "ActionUR/ActionUrl/ActionUrl.h"
#include "ActionUR/actionur_api.h"
#include "config/configParser.h"
#include "local_servers.h"
#include "platform/journal.h"
#include "platform/loop.h"
#include "qel/paths.h"

#include "bench_util.h"

namespace {

// Times a full event round trip through the action URL code and a plain libcurl GET of the same
// address. Both benchmarks call SetUp, which builds the phone root, server and settings once and
// leaves them in g_root and g_server for the whole process. Both start from kTemplate and
// Record(), so they request the same finished URL. main prints the ratios and only then stops the
// server and removes the root.
std::string g_root;
tatest::HttpServer g_server;

const char* const kTemplate =
    "/ev?ip=$ip&mac=$mac&model=$model&fw=$firmware&url=$active_url&user=$active_user&host=$active_host"
    "&local=$local&remote=$remote&dl=$display_local&dr=$display_remote&id=$call_id&d=$duration"
    "&dir=$callDirection&n=$callNumber&t=$target";

// m_strLocal copies m_strActiveUrl, so the active URL has to be assigned first.
ActionUrlData Record()
{
    ActionUrlData d;
    d.m_strActiveUrl = "sip:100@pbx.example.net";
    d.m_strActiveUser = "100";
    d.m_strActiveHost = "pbx.example.net";
    d.m_strLocal = d.m_strActiveUrl;
    d.m_strDisplayLocal = "Alice Example";
    d.m_strRemote = "sip:200@far.example.net";
    d.m_strDisplayRemote = "Bob & Co";
    d.m_strCallId = "5";
    d.m_strDuration = "42";
    d.m_strCallDirection = "in";
    d.m_strCallNumber = "200";
    d.m_strTarget = "300";
    return d;
}

void SetUp()
{
    // The library may call a benchmark function several times while it settles the iteration
    // count; a filled g_root marks the work as done.
    if (!g_root.empty()) {
        return;
    }
    // Comes first because the device paths below resolve under this root, and because it resets
    // the configuration, which would drop the AUEstablished URL set at the end.
    g_root = bench::makePhoneRoot("actionur-bench");
    std::string why;
    if (g_server.Start(why) != tatest::kStarted) {
        fprintf(stderr, "cannot start the local HTTP server: %s\n", why.c_str());
        exit(1);
    }
    platform::makeParentDirs(platform::devicePath("/config/system/device.ini"));
    FILE* device = fopen(platform::devicePath("/config/system/device.ini").c_str(), "w");
    if (device != nullptr) {
        fputs("[net]\nmac = 001565A1B2C3\nnetwork_ready = 1\ncable = 1\nwan_ip = 192.168.0.10\n", device);
        fclose(device);
    }
    tatest::initDownloadLib();
    configParser_SetConfigString("AUEstablished", g_server.Url(kTemplate).c_str());
}

void EventOurs(benchmark::State& state)
{
    SetUp();
    const ActionUrlData data = Record();
    NS_AU::CActionUrl* url = NS_AU::CActionUrl::GetInstance();
    for (auto _ : state) {
        if (!ActionUR_SendUrlAndData(16, data) ||
            !platform::pumpUntil([url] { return url->JobsInFlight() == 0; }, 20000)) {
            state.SkipWithError("the event was not sent");
            break;
        }
        platform::journal::clear();
    }
}

// libcurl takes a return smaller than the data it passed as a write error, so the full size is
// reported. Without this callback the body would go to standard output.
size_t Discard(char*, size_t size, size_t count, void*)
{
    return size * count;
}

void EventBaseline(benchmark::State& state)
{
    SetUp();
    // Filled in once outside the loop, so the baseline's time holds no variable replacement.
    const std::string finished = NS_AU::CActionUrl::GetInstance()->MyReplaceVar(g_server.Url(kTemplate), Record());
    for (auto _ : state) {
        // A new handle for each pass means no connection is reused: every GET pays for its own
        // connect.
        CURL* curl = curl_easy_init();
        curl_easy_setopt(curl, CURLOPT_URL, finished.c_str());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Discard);
        const CURLcode rc = curl_easy_perform(curl);
        curl_easy_cleanup(curl);
        if (rc != CURLE_OK) {
            state.SkipWithError("the GET failed");
            break;
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
    // Real time is used because much of an event is spent waiting for the server, which the CPU
    // time of this thread would not show.
    benchmark::RegisterBenchmark("event_every_variable/ours", EventOurs)->UseRealTime()->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("event_every_variable/baseline", EventBaseline)
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond);
    bench::runWithRatios(argc, argv, "\nratio ours / baseline (real time, measured in this run):\n", "/baseline",
                         bench::RatioReporter::kRealTime);
    g_server.Stop();
    // g_root is still empty if the command line selected no benchmark, since only the benchmarks
    // call SetUp; nothing is removed then.
    bench::removePhoneRoot(g_root);
    curl_global_cleanup();
    return 0;
}

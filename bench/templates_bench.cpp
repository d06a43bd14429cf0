// The string and container templates against the standard library, measured
// in the same run: chReferenceStringT copy, append and format against
// std::string; KRHashMap insert and find against std::unordered_map; KRVector
// push against std::vector. After the table, each pair's ratio is printed
// (time of ours / time of the standard container; below 1 is faster).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "KRHashMap.h"
#include "KRVector.h"
#include "_chString.h"

#include "bench_util.h"

// The char form of the template; the cases ending in Ours build, copy, append and format through
// it.
typedef QEL_StringHelper::chReferenceStringT<char> String;

namespace {

// The text is 45 characters long, while the common standard libraries keep at most 15 or 22 inside
// the object, so each std::string copy has to allocate. A shorter text would measure the inline
// buffer instead.
const char* kText = "sip:1002@pbx.example.com;transport=udp;line=1";  // beyond any small-string buffer

// ---------------------------------------------------------------- strings

void copyOurs(benchmark::State& state)
{
    // Made before the loop, so an iteration pays for one copy and its destruction but not for
    // building the source.
    String source(kText);
    for (auto _ : state) {
        String copy(source);
        // Handing the character pointer to DoNotOptimize keeps the compiler from dropping a copy
        // that nothing else reads.
        benchmark::DoNotOptimize(static_cast<const char*>(copy));
    }
}

void copyStd(benchmark::State& state)
{
    std::string source(kText);
    for (auto _ : state) {
        std::string copy(source);
        benchmark::DoNotOptimize(copy.data());
    }
}

void appendOurs(benchmark::State& state)
{
    for (auto _ : state) {
        // The string starts empty in every iteration and nothing is reserved, so the growth on the
        // way to 64 x 8 = 512 characters is part of the time.
        String s;
        for (int i = 0; i < 64; ++i) {
            s += "digit-9;";
        }
        benchmark::DoNotOptimize(static_cast<const char*>(s));
    }
}

void appendStd(benchmark::State& state)
{
    for (auto _ : state) {
        std::string s;
        for (int i = 0; i < 64; ++i) {
            s += "digit-9;";
        }
        benchmark::DoNotOptimize(s.data());
    }
}

void formatOurs(benchmark::State& state)
{
    int n = 0;
    for (auto _ : state) {
        String s;
        // The port runs through 8080 to 8087, so the arguments change from one iteration to the
        // next while the result keeps its length of 77 characters.
        s.Format("http://%s:%d/xsi-actions/v2.0/user/%s/services/%s", "10.0.0.1", 8080 + (n++ & 7), "1002",
                 "callforwardingalways");
        benchmark::DoNotOptimize(static_cast<const char*>(s));
    }
}

// The usual standard way: measure with snprintf, then write.
void formatStd(benchmark::State& state)
{
    int n = 0;
    for (auto _ : state) {
        const char* format = "http://%s:%d/xsi-actions/v2.0/user/%s/services/%s";
        // Taken once for both snprintf calls, so the measured size belongs to the text that is
        // written and n advances once an iteration, as in formatOurs.
        int port = 8080 + (n++ & 7);
        // With a null buffer and size 0 snprintf writes nothing and returns the length without the
        // terminator.
        int size = snprintf(nullptr, 0, format, "10.0.0.1", port, "1002", "callforwardingalways");
        std::string s(static_cast<size_t>(size), '\0');
        // The extra byte lets snprintf put its terminator over the string's own; with s.size()
        // alone the last character would be cut off.
        snprintf(&s[0], s.size() + 1, format, "10.0.0.1", port, "1002", "callforwardingalways");
        benchmark::DoNotOptimize(s.data());
    }
}

// ---------------------------------------------------------------- hash map

const int kKeys = 90;  // a phone's maps hold a few dozen entries

void hashInsertOurs(benchmark::State& state)
{
    for (auto _ : state) {
        // Built and destroyed inside the loop, so setup and teardown count as they do for the
        // standard map.
        KRHashMap<int, int> map(false, 10, 100);
        for (int k = 0; k < kKeys; ++k) {
            // The keys are 0, 16, 32 up to 1424. They are distinct, so each write through
            // operator[] adds an entry, and their low four bits are zero, which makes the spread
            // over the buckets depend on how the table reduces a key.
            map[k * 16] = k;
        }
        benchmark::DoNotOptimize(map.size());
    }
}

void hashInsertStd(benchmark::State& state)
{
    for (auto _ : state) {
        std::unordered_map<int, int> map;
        for (int k = 0; k < kKeys; ++k) {
            map[k * 16] = k;
        }
        benchmark::DoNotOptimize(map.size());
    }
}

void hashFindOurs(benchmark::State& state)
{
    KRHashMap<int, int> map(false, 10, 100);
    for (int k = 0; k < kKeys; ++k) {
        map[k * 16] = k;
    }
    int sum = 0;
    for (auto _ : state) {
        for (int k = 0; k < kKeys; ++k) {
            // The keys asked for are the ones filled in above, so only hits are measured; the cost
            // of a miss does not show here.
            auto it = map.find(k * 16);
            sum += it != map.end() ? it->value : 0;
        }
        benchmark::DoNotOptimize(sum);
    }
}

void hashFindStd(benchmark::State& state)
{
    std::unordered_map<int, int> map;
    for (int k = 0; k < kKeys; ++k) {
        map[k * 16] = k;
    }
    int sum = 0;
    for (auto _ : state) {
        for (int k = 0; k < kKeys; ++k) {
            auto it = map.find(k * 16);
            sum += it != map.end() ? it->second : 0;
        }
        benchmark::DoNotOptimize(sum);
    }
}

// ---------------------------------------------------------------- vector

struct SoftKey {
    int type;
    std::string label;
    std::string uri;
};

void vectorPushOurs(benchmark::State& state)
{
    // Both labels are short enough for the inline buffer of the common std::string
    // implementations, so the time is mostly element copies and the container's own growth.
    SoftKey key{1, "Dial", "SoftKey:Dial"};
    for (auto _ : state) {
        KRVector<SoftKey> v;
        for (int i = 0; i < 32; ++i) {
            // The key is an lvalue and stays in use for the next push, so it is copied in, not
            // moved; no room is reserved for the 32 elements.
            v.push_back(key);
        }
        benchmark::DoNotOptimize(v.size());
    }
}

void vectorPushStd(benchmark::State& state)
{
    SoftKey key{1, "Dial", "SoftKey:Dial"};
    for (auto _ : state) {
        std::vector<SoftKey> v;
        for (int i = 0; i < 32; ++i) {
            v.push_back(key);
        }
        benchmark::DoNotOptimize(v.size());
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // The names carry the pairing: both halves share the part before the slash, and "/std" is the
    // suffix given to the reporter below. A new pair has to follow the same form to get a ratio.
    benchmark::RegisterBenchmark("string_copy/ours", copyOurs);
    benchmark::RegisterBenchmark("string_copy/std", copyStd);
    benchmark::RegisterBenchmark("string_append/ours", appendOurs);
    benchmark::RegisterBenchmark("string_append/std", appendStd);
    benchmark::RegisterBenchmark("string_format/ours", formatOurs);
    benchmark::RegisterBenchmark("string_format/std", formatStd);
    benchmark::RegisterBenchmark("hash_insert/ours", hashInsertOurs);
    benchmark::RegisterBenchmark("hash_insert/std", hashInsertStd);
    benchmark::RegisterBenchmark("hash_find/ours", hashFindOurs);
    benchmark::RegisterBenchmark("hash_find/std", hashFindStd);
    benchmark::RegisterBenchmark("vector_push/ours", vectorPushOurs);
    benchmark::RegisterBenchmark("vector_push/std", vectorPushStd);
    // Takes the library's own options, such as a filter, out of argv, so it has to come before the
    // run.
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter("\nratio ours / standard (measured in this run):\n", "/std",
                                  bench::RatioReporter::kCpuTime);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

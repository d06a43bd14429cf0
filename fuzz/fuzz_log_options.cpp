// The log options of phonegui's command line: the input is the argument
// list, split at NUL bytes. A log file named there is not opened (that is a
// path the user chose, not input to check here); the levels are applied.
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/run_cmd.h"
#include "qel/trace.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    phonefuzz::setUp();
    std::vector<std::string> words;
    words.emplace_back("phonegui");
    std::string cur;
    for (size_t i = 0; i < size && words.size() < 32; ++i) {
        if (data[i] == 0) {
            words.push_back(cur);
            cur.clear();
        } else {
            cur += static_cast<char>(data[i]);
        }
    }
    words.push_back(cur);
    std::vector<char*> argv;
    for (std::string& w : words) {
        argv.push_back(&w[0]);
    }
    argv.push_back(nullptr);
    run_cmd_log_t record = {};
    if (run_cmd_parse(&record, static_cast<int>(words.size()), argv.data(), 0) == 0) {
        record.word[1] = 0;
        run_cmd_log_apply(&record);
    }
    for (int m = 0; m < 128; ++m) {
        int level = platform::logLevel(m);
        FUZZ_CHECK(level >= -1 && level <= 7);
    }
    platform::setLogLevel(-1, 2);
    return 0;
}

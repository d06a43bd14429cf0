// Dial plan: 10,000 numbers matched and rewritten against 200 rules through
// the controller, against the same rules compiled once with bare
// regcomp/regexec.
#include <regex.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Talk/DialRule/DialRuleController.h"
#include "bench_util.h"
#include "config/configParser.h"
#include "qel/paths.h"
#include "qel/trace.h"

namespace {

const int kRules = 200;
const int kNumbers = 10000;

std::string g_root;
std::vector<std::string> g_numbers;

// Rule i: a three-digit prefix, then any run; rewritten to "0" + the rest.
std::string prefixOf(int i)
{
    // Prefixes run from "100" for i 0 to "896" for i 199. The step of 4 keeps them distinct and
    // all three digits long, so a number can begin with at most one of them.
    return std::to_string(100 + i * 4);
}

// Both benchmarks call this, and the benchmark library may enter a benchmark function several
// times while it settles the iteration count. A non-empty g_root marks the work as done; without
// that test the numbers would be appended again and a second directory made.
void setUp()
{
    if (!g_root.empty()) {
        return;
    }
    platform::setLogLevel(-1, APP_LOG_ERR);
    // mkdtemp overwrites the six X characters in place, so this has to be a writable array and not
    // a pointer to a literal.
    char tmpl[] = "/tmp/dialrule-bench-XXXXXX";
    g_root = mkdtemp(tmpl);
    platform::setPhoneRoot(g_root);
    platform::configResetToFactory();
    std::filesystem::create_directories(g_root + "/config/data");
    std::ofstream plan(g_root + "/config/data/DialPlan.xml");
    plan << "<dialrule>\n";
    for (int i = 0; i < kRules; ++i) {
        plan << "<data Prefix=\"" << prefixOf(i) << "(.)\" Replace=\"0$1\" LineID=\"\"/>\n";
    }
    plan << "</dialrule>\n";
    // Closing flushes the stream, so the controller reads a complete file in LoadDialRule below.
    plan.close();
    CDialRuleController::GetControllerInstance()->LoadDialRule(DIAL_RULE_PLAN);
    // The factor 7 shares no divisor with 1000, so each run of 1,000 values of n visits every
    // remainder once, in scattered order. For n 716 the remainder is 12 and the number is
    // "1124000716".
    for (int n = 0; n < kNumbers; ++n) {
        // Three in four numbers match some rule (spread over the list), the rest none.
        g_numbers.push_back(std::to_string(100 + (n * 7) % 1000) + std::to_string(4000000 + n));
    }
}

void BM_DialPlan_Ours(benchmark::State& state)
{
    setUp();
    CDialRuleController* controller = CDialRuleController::GetControllerInstance();
    std::string out;
    for (auto _ : state) {
        for (const std::string& number : g_numbers) {
            benchmark::DoNotOptimize(controller->GetReplaceNumber(number, out, false, 0));
        }
    }
}
BENCHMARK(BM_DialPlan_Ours)->Name("DialPlan/ours")->Unit(benchmark::kMillisecond);

struct BareRule {
    // Anchored at both ends, so it decides whether the rule covers the whole number.
    regex_t exact;
    // Without anchors; it supplies the match and group positions that the rewrite needs.
    regex_t any;
};

void BM_DialPlan_Regexec(benchmark::State& state)
{
    setUp();
    // Sized once and never grown, so the compiled regex_t values stay where regcomp filled them
    // in.
    std::vector<BareRule> rules(kRules);
    for (int i = 0; i < kRules; ++i) {
        const std::string pattern = prefixOf(i) + "(.*)";
        regcomp(&rules[static_cast<size_t>(i)].any, pattern.c_str(), REG_EXTENDED);
        regcomp(&rules[static_cast<size_t>(i)].exact, ("^(" + pattern + ")$").c_str(), REG_EXTENDED);
    }
    std::string out;
    for (auto _ : state) {
        for (const std::string& number : g_numbers) {
            out = number;
            for (BareRule& rule : rules) {
                // regexec returns 0 for a match. No positions are requested here, as this test
                // only picks the rule.
                if (regexec(&rule.exact, number.c_str(), 0, nullptr, 0) != 0) {
                    continue;
                }
                // Two slots: the whole match, then the part in parentheses.
                regmatch_t groups[2];
                if (regexec(&rule.any, number.c_str(), 2, groups, 0) == 0) {
                    // The text before the match, "0", the captured group and the text after the
                    // match are joined. With prefix "112" and "1124000716" the match spans 0 to 10
                    // and the group 3 to 10, which gives "04000716".
                    out = number.substr(0, static_cast<size_t>(groups[0].rm_so)) + "0" +
                          number.substr(static_cast<size_t>(groups[1].rm_so),
                                        static_cast<size_t>(groups[1].rm_eo - groups[1].rm_so)) +
                          number.substr(static_cast<size_t>(groups[0].rm_eo));
                }
                // The first rule that covers the number ends the scan; a number that no rule
                // covers pays for all 200 tests and stays unchanged.
                break;
            }
            benchmark::DoNotOptimize(out);
        }
    }
    for (BareRule& rule : rules) {
        regfree(&rule.exact);
        regfree(&rule.any);
    }
}
BENCHMARK(BM_DialPlan_Regexec)->Name("DialPlan/regexec")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter("Dial plan, controller / bare regexec:\n", "/regexec",
                                  bench::RatioReporter::kCpuTime);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    CDialRuleController::GetControllerInstance()->UnLoadDialRule(DIAL_RULE_ALL);
    if (!g_root.empty()) {
        // The error_code overload reports a failed removal through ec instead of throwing, so
        // cleanup cannot change the exit status.
        std::error_code ec;
        std::filesystem::remove_all(g_root, ec);
    }
    return 0;
}

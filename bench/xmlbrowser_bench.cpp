// XML browser object parse: the parse job's parse of the largest legal
// objects (document to records) against a bare pugixml load_buffer of the
// same buffer, one pair per kind.
#include <pugixml.hpp>

#include <string>

#include "XmlBrowser/Parser/XMLParseAction.h"
#include "bench_util.h"

namespace {

// A 30-item menu with a title and six soft keys.
const std::string& textMenu()
{
    // Built on the first call and kept. The wrappers below fetch it before the timed loop starts,
    // so building it is never measured, and both halves of a pair parse the same bytes.
    static const std::string text = [] {
        std::string t = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                        "<KorvaneIPPhoneTextMenu defaultIndex=\"3\" style=\"radio\" Timeout=\"60\">\n"
                        "  <Title wrap=\"no\">Company directory</Title>\n";
        // Item 7 becomes "Department 7" with Dial 107 and Selection d7; the last item has Dial
        // 1030.
        for (int i = 1; i <= 30; ++i) {
            const std::string n = std::to_string(i);
            t += "  <MenuItem><Prompt>Department " + n + "</Prompt><URI>http://10.0.0.5/dept" + n +
                 ".xml</URI><Dial>10" + n + "</Dial><Selection>d" + n + "</Selection></MenuItem>\n";
        }
        for (int i = 1; i <= 6; ++i) {
            t += "  <SoftKey index=\"" + std::to_string(i) + "\"><Label>Key " + std::to_string(i) +
                 "</Label><URI>SoftKey:Select</URI></SoftKey>\n";
        }
        return t + "</KorvaneIPPhoneTextMenu>\n";
    }();
    return text;
}

// 1000 key-form settings.
const std::string& configuration()
{
    static const std::string text = [] {
        std::string t = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<KorvaneIPPhoneConfiguration>\n"
                        "  <Path config=\"EXP1\">\n";
        for (int i = 1; i <= 1000; ++i) {
            // Runs from 1 to 40: i = 39 gives 40 and i = 40 gives 1 again.
            const std::string n = std::to_string(i % 40 + 1);
            // The three forms take turns, so i = 1 writes memory2.Value = 1001 and i = 41 writes
            // expkey2.Label = Sales 2. Number and form together repeat after 120 items, so the
            // 1000 settings use 120 different keys, each 8 or 9 times.
            switch (i % 3) {
            case 0:
                t += "    <Item>linekey" + n + ".DKtype = BLF</Item>\n";
                break;
            case 1:
                // The value follows i and not n, so a memory key that comes back carries a new
                // value.
                t += "    <Item>memory" + n + ".Value = " + std::to_string(1000 + i) + "</Item>\n";
                break;
            default:
                t += "    <Item>expkey" + n + ".Label = Sales " + n + "</Item>\n";
                break;
            }
        }
        return t + "  </Path>\n</KorvaneIPPhoneConfiguration>\n";
    }();
    return text;
}

// A 2000-byte text.
const std::string& textScreen()
{
    static const std::string text = [] {
        std::string body;
        // The sentence has 45 characters with its blank: 44 copies make 1980, so a 45th is added,
        // giving 2025, and the resize cuts the text to exactly 2000. It is plain ASCII, so the cut
        // cannot split a character.
        while (body.size() < 2000) {
            body += "The quick brown fox jumps over the lazy dog. ";
        }
        body.resize(2000);
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<KorvaneIPPhoneTextScreen>\n  <Title>News</Title>\n"
               "  <Text>" + body + "</Text>\n  <SoftKey index=\"1\"><Label>Exit</Label><URI>SoftKey:Exit</URI></SoftKey>\n"
               "</KorvaneIPPhoneTextScreen>\n";
    }();
    return text;
}

// The shared loop for the three kinds of object. Job and records are made and destroyed in each
// iteration, as the document is in parsePugixml.
void parseOurs(benchmark::State& state, const std::string& text)
{
    for (auto _ : state) {
        // The constructor takes a path, but the bytes to parse come from memory through
        // ParseBuffer, matching the load_buffer of the other side.
        CXMLParseAction job("/tmp/XmlBrowserFile1.xml");
        bool parsed = job.ParseBuffer(text.data(), text.size());
        if (!parsed) {
            // A rejected object would end early and look fast, so the case is reported as an error
            // instead of a time. SkipWithError does not leave the loop by itself, hence the break.
            state.SkipWithError("not parsed");
            break;
        }
        benchmark::DoNotOptimize(parsed);
    }
}

void parsePugixml(benchmark::State& state, const std::string& text)
{
    for (auto _ : state) {
        pugi::xml_document doc;
        // load_buffer parses a private copy, so the shared text stays intact for the next
        // iteration; the in-place variant would change it. That copy is part of the baseline's
        // time.
        pugi::xml_parse_result result = doc.load_buffer(text.data(), text.size(), XB_PARSE_OPTIONS);
        benchmark::DoNotOptimize(result);
    }
}

// BENCHMARK takes a function with the state as its only argument, so these wrappers bind each text
// to the two loops.
void BM_TextMenu_Ours(benchmark::State& state) { parseOurs(state, textMenu()); }
void BM_TextMenu_Pugixml(benchmark::State& state) { parsePugixml(state, textMenu()); }
void BM_Config_Ours(benchmark::State& state) { parseOurs(state, configuration()); }
void BM_Config_Pugixml(benchmark::State& state) { parsePugixml(state, configuration()); }
void BM_TextScreen_Ours(benchmark::State& state) { parseOurs(state, textScreen()); }
void BM_TextScreen_Pugixml(benchmark::State& state) { parsePugixml(state, textScreen()); }

// The part before the slash ties a pair together, and "/pugixml" is the suffix main names as the
// baseline.
BENCHMARK(BM_TextMenu_Ours)->Name("TextMenu30/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextMenu_Pugixml)->Name("TextMenu30/pugixml")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Config_Ours)->Name("Configuration1000/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Config_Pugixml)->Name("Configuration1000/pugixml")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextScreen_Ours)->Name("TextScreen2000/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextScreen_Pugixml)->Name("TextScreen2000/pugixml")->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    // The root is made before any case runs and removed after the last one.
    const std::string root = bench::makePhoneRoot("xmlbrowser_bench");
    bench::runWithRatios(argc, argv, "XML browser object parse, records / bare pugixml load_buffer:\n", "/pugixml",
                         bench::RatioReporter::kCpuTime);
    bench::removePhoneRoot(root);
    return 0;
}

// BLF-list body parse: a multipart NOTIFY body of 40 resources with 40
// dialog-info parts parsed into entries, against a bare pugixml load_buffer
// of the same 41 XML documents (taken out of the body beforehand).
#include <pugixml.hpp>

#include <string>
#include <vector>

#include "DssKey/BLFList/BLFListParse.h"
#include "bench_util.h"

namespace {

// Builds one multipart body in memory and times two ways of reading it: the list parser takes the
// whole text, pugixml takes the XML documents that were put into it. body() makes both forms on
// first use and keeps them, so the benchmarks and the check in main work on identical data. main
// parses the body once before any timing and stops with an error when the entry count is not
// kResources.
const int kResources = 40;

// Gives 2001 to 2040 for indexes 0 to 39. The list document and the dialog documents both use it,
// so resource i and dialog i name the same address.
std::string user(int i)
{
    return std::to_string(2001 + i);
}

std::string listDocument()
{
    std::string doc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<list xmlns=\"urn:ietf:params:xml:ns:rlmi\" uri=\"sip:blf@pbx.example.net\" version=\"1\" "
                      "fullState=\"true\">\n";
    for (int i = 0; i < kResources; ++i) {
        doc += "  <resource uri=\"sip:" + user(i) + "@pbx.example.net\"><name>Desk " + user(i) +
               "</name><instance id=\"i" + std::to_string(i) + "\" state=\"active\" cid=\"c" + std::to_string(i) +
               "@pbx\"/></resource>\n";
    }
    return doc + "</list>\n";
}

// The state cycles with i % 4, which gives ten dialogs of each state over 40 resources. For i = 5
// the entity is user 2006, the state is "early" and the remote party is 3005.
std::string dialogDocument(int i)
{
    static const char* const states[] = {"confirmed", "early", "terminated", "trying"};
    return "<?xml version=\"1.0\"?>\n"
           "<dialog-info xmlns=\"urn:ietf:params:xml:ns:dialog-info\" version=\"" + std::to_string(i) +
           "\" state=\"full\" entity=\"sip:" + user(i) + "@pbx.example.net\">\n"
           "  <dialog id=\"d" + std::to_string(i) + "\" call-id=\"x" + std::to_string(i) +
           "\" direction=\"recipient\">\n    <state>" + states[i % 4] + "</state>\n"
           "    <local><identity>sip:" + user(i) + "@pbx.example.net</identity></local>\n"
           "    <remote><identity display=\"Caller " + std::to_string(i) + "\">sip:" + std::to_string(3000 + i) +
           "@pbx.example.net</identity></remote>\n  </dialog>\n</dialog-info>\n";
}

// The same content twice: text has the part headers and boundaries, parts has the bare documents,
// with the list at index 0 and dialog i at index i + 1.
struct Body {
    std::string text;
    std::vector<std::string> parts;
};

const Body& body()
{
    // The lambda runs once, on the first call, and later calls return a reference to the same
    // object.
    static const Body b = [] {
        Body made;
        made.parts.push_back(listDocument());
        for (int i = 0; i < kResources; ++i) {
            made.parts.push_back(dialogDocument(i));
        }
        // Every document ends with a newline, so the boundary appended after it starts on a line
        // of its own.
        made.text = "--bnd\r\nContent-Type: application/rlmi+xml;charset=\"UTF-8\"\r\nContent-ID: <list@pbx>\r\n\r\n" +
                    made.parts[0];
        for (int i = 0; i < kResources; ++i) {
            made.text += "--bnd\r\nContent-Type: application/dialog-info+xml\r\nContent-ID: <d" + std::to_string(i) +
                         "@pbx>\r\n\r\n" + made.parts[static_cast<size_t>(i) + 1];
        }
        // The two trailing dashes mark the closing boundary of a multipart body.
        made.text += "--bnd--\r\n";
        return made;
    }();
    return b;
}

void BM_BLFListParse_Ours(benchmark::State& state)
{
    // Fetched before the loop, so building the body is never part of the timing.
    const std::string& text = body().text;
    for (auto _ : state) {
        // A new parser for each pass keeps entries from piling up across passes; its construction
        // and destruction are timed as well.
        CBLFListParse parse;
        benchmark::DoNotOptimize(parse.Parse(text.data(), text.size()));
        benchmark::DoNotOptimize(parse.GetListSize());
    }
}
BENCHMARK(BM_BLFListParse_Ours)->Name("BLFListParse/ours")->Unit(benchmark::kMicrosecond);

void BM_BLFListParse_Pugixml(benchmark::State& state)
{
    const std::vector<std::string>& parts = body().parts;
    for (auto _ : state) {
        // One document object serves all 41 parts. load_buffer discards the previous tree before
        // it parses, so the freeing is timed too and just the last tree is left at the end of a
        // pass.
        pugi::xml_document doc;
        for (const std::string& part : parts) {
            pugi::xml_parse_result result = doc.load_buffer(part.data(), part.size());
            benchmark::DoNotOptimize(result);
        }
    }
}
BENCHMARK(BM_BLFListParse_Pugixml)->Name("BLFListParse/pugixml")->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    const std::string root = bench::makePhoneRoot("blflist_bench");
    {
        // The body parses into the 40 resources (a fault would make the figure meaningless).
        CBLFListParse check;
        // The order matters: Parse runs first, and GetListSize is asked for its entries only if
        // Parse returned 1.
        if (check.Parse(body().text.data(), body().text.size()) != 1 || check.GetListSize() != kResources) {
            fprintf(stderr, "blflist_bench: the body gave %d entries\n", check.GetListSize());
            // This exit bypasses the removal at the end of main, so the root is deleted here.
            bench::removePhoneRoot(root);
            return 1;
        }
    }
    bench::runWithRatios(argc, argv, "BLF-list body parse, ours / bare pugixml load_buffer of its parts:\n",
                         "/pugixml", bench::RatioReporter::kCpuTime);
    bench::removePhoneRoot(root);
    return 0;
}

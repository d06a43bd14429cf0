// CSTA request parse: the processor's parse of a request (document to the
// operation and its arguments, without the talk call and the response file)
// against a bare pugixml load_buffer of the same document.
#include <pugixml.hpp>

#include <string>

#include "Talk/CSTA/CSTAProcesser.h"
#include "bench_util.h"

namespace {

// Holds one SOAP request with a DeflectCall operation, built on first use and then shared by both
// benchmarks. One turns it into a CSTARequest through the processor's static parse function, the
// other loads the same text into a bare pugixml document, and main reports the ratio of their CPU
// times.
const std::string& requestText()
{
    static const std::string text =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
        "xmlns:csta=\"http://www.ecma-international.org/standards/ecma-323/csta/ed4\">\n"
        "<SOAP-ENV:Body>\n<csta:DeflectCall><csta:callToBeDiverted><csta:callID>1234</csta:callID>"
        "</csta:callToBeDiverted><csta:newDestination><csta:device>sip:300@pbx.example.net</csta:device>"
        "</csta:newDestination></csta:DeflectCall>\n</SOAP-ENV:Body>\n</SOAP-ENV:Envelope>\n";
    return text;
}

void BM_CstaParse_Ours(benchmark::State& state)
{
    const std::string& text = requestText();
    for (auto _ : state) {
        // The length includes the terminating null, which c_str guarantees to be there; the
        // pugixml side passes the text length without it.
        CSTARequest request = CCSTAProcesser::ParseRequest(text.c_str(), text.size() + 1);
        benchmark::DoNotOptimize(request);
    }
}
BENCHMARK(BM_CstaParse_Ours)->Name("CSTAParse/ours")->Unit(benchmark::kMicrosecond);

void BM_CstaParse_Pugixml(benchmark::State& state)
{
    const std::string& text = requestText();
    for (auto _ : state) {
        // A new document for each pass, so setting up and freeing the tree is timed, just as the
        // request object is created and destroyed in each pass of the other benchmark.
        pugi::xml_document doc;
        pugi::xml_parse_result result = doc.load_buffer(text.data(), text.size());
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_CstaParse_Pugixml)->Name("CSTAParse/pugixml")->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // The suffix is the ending of the baseline's benchmark name, so the two have to change
    // together.
    bench::RatioReporter reporter("CSTA request parse, processor / bare pugixml load_buffer:\n", "/pugixml",
                                  bench::RatioReporter::kCpuTime);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

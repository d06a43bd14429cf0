// Contact import: a 1,000-contact V50 exchange file replacing the directory
// (read, checked, inserted and both contact files saved) against a bare
// pugixml parse of the same file (ImportV50_1000), and against the same work
// done the plain way: the parse, and both contact files the import writes,
// the same bytes, each written whole to a temporary file, synced with its
// folder and renamed (ImportV50_1000_plain).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "Directory/ContactGeneralModel.h"
#include "Directory/XPortFactory.h"
#include "bench_util.h"
#include "config/configParser.h"
#include "qel/paths.h"
#include "qel/trace.h"

namespace {

std::string g_root;
std::string g_file;

const char* const kExchange = "/config/data/contact_xported.xml";

std::string exchangeFile(int contacts)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root_group>\n";
    for (int g = 0; g < 20; ++g) {
        out += "\t<group display_name=\"Group " + std::to_string(g) + "\" ring=\"\" />\n";
    }
    out += "</root_group>\n<root_contact>\n";
    char line[512];
    for (int i = 0; i < contacts; ++i) {
        snprintf(line, sizeof line,
                 "\t<contact display_name=\"Contact %05d\" office_number=\"%d\" mobile_number=\"%d\" "
                 "other_number=\"\" line=\"0\" ring=\"\" group_id_name=\"Group %d\" default_photo=\"\" "
                 "is_favorate=\"0\" />\n",
                 i, 10000 + i, 20000 + i, i % 20);
        out += line;
    }
    return out + "</root_contact>\n";
}

void setUp()
{
    if (!g_root.empty()) {
        return;
    }
    g_root = bench::makePhoneRoot("xport-bench");
    std::filesystem::create_directories(g_root + "/config/data");
    g_file = exchangeFile(1000);
    NS_DIRECTORY::CContactGeneralModel::GetInstance();
}

void writeExchange()
{
    std::ofstream(platform::devicePath(kExchange)) << g_file;
}

void BM_Import_Ours(benchmark::State& state)
{
    setUp();
    for (auto _ : state) {
        state.PauseTiming();
        writeExchange();
        state.ResumeTiming();
        benchmark::DoNotOptimize(XPortFactory::ImportByPath(nullptr, false, false, false));
    }
    state.counters["contacts"] = NS_DIRECTORY::CContactGeneralModel::GetInstance()->GetCurrentContactCount();
}
BENCHMARK(BM_Import_Ours)->Name("ImportV50_1000/ours")->Unit(benchmark::kMillisecond);

void BM_Import_Pugixml(benchmark::State& state)
{
    setUp();
    writeExchange();
    const std::string path = platform::devicePath(kExchange);
    for (auto _ : state) {
        pugi::xml_document doc;
        doc.load_file(path.c_str(), pugi::parse_default | pugi::parse_wnorm_attribute);
        int n = 0;
        for (pugi::xml_node c : doc.child("root_contact").children("contact")) {
            n += c.attribute("display_name") ? 1 : 0;
        }
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_Import_Pugixml)->Name("ImportV50_1000/pugixml")->Unit(benchmark::kMillisecond);

// ---- the plain way

// An attribute value as it stands between double quotes in the files.
void appendEscaped(std::string& out, const char* text)
{
    for (const char* p = text; *p != '\0'; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '&') {
            out += "&amp;";
        } else if (c == '<') {
            out += "&lt;";
        } else if (c == '"') {
            out += "&quot;";
        } else if (c < 32) {
            out += "&#";
            out += static_cast<char>('0' + c / 10);
            out += static_cast<char>('0' + c % 10);
            out += ';';
        } else {
            out += static_cast<char>(c);
        }
    }
}

void appendAttribute(std::string& out, const char* name, const char* value)
{
    out += ' ';
    out += name;
    out += "=\"";
    appendEscaped(out, value);
    out += '"';
}

// The keypad key of a name of ASCII letters, digits and blanks.
std::string keypadKey(const char* name)
{
    static const char kKeys[] = "22233344455566677778889999";
    std::string key;
    for (const char* p = name; *p != '\0'; ++p) {
        const char c = *p;
        if (c >= 'a' && c <= 'z') {
            key += kKeys[c - 'a'];
        } else if (c >= 'A' && c <= 'Z') {
            key += kKeys[c - 'A'];
        } else {
            key += c == ' ' ? '0' : c;
        }
    }
    return key;
}

struct PlainGroup {
    int id;
    std::string name;
    bool fixed;
};

// Both files of the directory the exchange file makes, from its parsed
// document: the two fixed groups around the file's groups in name order
// (ids from 2 in file order), the contacts in file order.
void plainFiles(const pugi::xml_document& doc, std::string& groupText, std::string& contactText)
{
    const char* const declaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    std::vector<PlainGroup> groups;
    std::map<std::string, int> ids;
    int next = 2;
    for (pugi::xml_node g : doc.child("root_group").children("group")) {
        const std::string name = g.attribute("display_name").value();
        if (!name.empty() && ids.emplace(name, next).second) {
            groups.push_back({next++, name, false});
        }
    }
    std::sort(groups.begin(), groups.end(),
              [](const PlainGroup& a, const PlainGroup& b) { return strcasecmp(a.name.c_str(), b.name.c_str()) < 0; });
    groups.insert(groups.begin(), {0, "All Contacts", true});
    groups.push_back({1, "Blacklist", true});
    groupText = declaration;
    groupText += "<root_group>\n";
    for (const PlainGroup& g : groups) {
        groupText += "\t<group";
        appendAttribute(groupText, "id_name", std::to_string(g.id).c_str());
        appendAttribute(groupText, "display_name", g.name.c_str());
        appendAttribute(groupText, "ring", "");
        appendAttribute(groupText, "read_only", g.fixed ? "1" : "0");
        groupText += " />\n";
    }
    groupText += "</root_group>\n";

    contactText = declaration;
    contactText += "<root_contact>\n";
    for (pugi::xml_node c : doc.child("root_contact").children("contact")) {
        const char* name = c.attribute("display_name").value();
        auto group = ids.find(c.attribute("group_id_name").value());
        contactText += "\t<contact";
        appendAttribute(contactText, "display_name", name);
        appendAttribute(contactText, "office_number", c.attribute("office_number").value());
        appendAttribute(contactText, "mobile_number", c.attribute("mobile_number").value());
        appendAttribute(contactText, "other_number", c.attribute("other_number").value());
        appendAttribute(contactText, "line", c.attribute("line").value());
        appendAttribute(contactText, "ring", c.attribute("ring").value());
        appendAttribute(contactText, "group_id_name", std::to_string(group != ids.end() ? group->second : 0).c_str());
        appendAttribute(contactText, "default_photo", c.attribute("default_photo").value());
        appendAttribute(contactText, "selected_photo", "0");
        appendAttribute(contactText, "is_favorate", "0");
        appendAttribute(contactText, "name_index", keypadKey(name).c_str());
        contactText += " />\n";
    }
    contactText += "</root_contact>\n";
}

// The whole text to a temporary file beside the path, fsync, rename over
// it, fsync of the folder.
bool writeSynced(const std::string& path, const std::string& text)
{
    const std::string temp = path + ".tmp";
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (!ok || rename(temp.c_str(), path.c_str()) != 0) {
        return false;
    }
    const int dir = open(path.substr(0, path.rfind('/')).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ok = dir >= 0 && fsync(dir) == 0;
    if (dir >= 0) {
        close(dir);
    }
    return ok;
}

std::string readWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void BM_ImportPlain_Ours(benchmark::State& state)
{
    BM_Import_Ours(state);
}
BENCHMARK(BM_ImportPlain_Ours)->Name("ImportV50_1000_plain/ours")->Unit(benchmark::kMillisecond);

void BM_ImportPlain_Plain(benchmark::State& state)
{
    setUp();
    const std::string groupPath = platform::devicePath("/config/data/contact_group_list.xml");
    const std::string contactPath = platform::devicePath("/config/data/contact_list.xml");
    // The baseline writes what the import writes: checked against one import.
    writeExchange();
    XPortFactory::ImportByPath(nullptr, false, false, false);
    writeExchange();
    const std::string path = platform::devicePath(kExchange);
    {
        pugi::xml_document doc;
        doc.load_file(path.c_str(), pugi::parse_default | pugi::parse_wnorm_attribute);
        std::string groupText;
        std::string contactText;
        plainFiles(doc, groupText, contactText);
        if (groupText != readWhole(groupPath) || contactText != readWhole(contactPath)) {
            state.SkipWithError("the plain files differ from the import's");
            return;
        }
    }
    for (auto _ : state) {
        pugi::xml_document doc;
        doc.load_file(path.c_str(), pugi::parse_default | pugi::parse_wnorm_attribute);
        std::string groupText;
        std::string contactText;
        plainFiles(doc, groupText, contactText);
        if (!writeSynced(groupPath, groupText) || !writeSynced(contactPath, contactText)) {
            state.SkipWithError("plain write failed");
            break;
        }
    }
}
BENCHMARK(BM_ImportPlain_Plain)->Name("ImportV50_1000_plain/plain")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter(
        "Contact import, ours / bare pugixml parse (ImportV50_1000), and ours / the parse and both\n"
        "contact files written the plain way, synced with their folder (ImportV50_1000_plain):\n",
        "/pugixml", bench::RatioReporter::kRealTime);
    reporter.AddBaseline("/plain");
    reporter.AlsoInOtherClock("ImportV50_1000_plain");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    NS_DIRECTORY::CContactGeneralModel::ReleaseInstance();
    bench::removePhoneRoot(g_root);
    return 0;
}

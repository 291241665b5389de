// An options file whose one attribute, one text of single lines or one comment
// is megabytes long, read as the GUI reads its XML files (the checks, then the
// tree), against the floor: the parser's one pass over the same bytes with no
// handler. "x_floor" is the read's time over the floor's; it stays flat as the
// file grows when the read is linear. The toolkit's own read of the attribute
// is shown at small sizes, for comparison.
#include "XmlFiles.h"

#include <benchmark/benchmark.h>
#include <expat.h>
#include <wx/init.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include <chrono>
#include <string>

namespace {

enum Token { kAttribute, kLines, kComment };

std::string OptionsFile(Token token, std::size_t size) {
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Options>\n  ";
    switch (token) {
    case kAttribute:
        return head + "<option name=\"path\" value=\"" + std::string(size, 'v') + "\"/>\n</Options>\n";
    case kLines:
        return head + "<option name=\"notes\">x" + std::string(size, '\n') + "</option>\n</Options>\n";
    case kComment:
        return head + "<!--" + std::string(size, 'c') + "-->\n</Options>\n";
    }
    return head;
}

double Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double FloorSeconds(const std::string& bytes) {
    const auto start = std::chrono::steady_clock::now();
    XML_Parser parser = XML_ParserCreate(nullptr);
    benchmark::DoNotOptimize(XML_Parse(parser, bytes.data(), static_cast<int>(bytes.size()), 1));
    XML_ParserFree(parser);
    return Seconds(start);
}

void BM_GuiXmlRead(benchmark::State& state) {
    const std::string bytes = OptionsFile(static_cast<Token>(state.range(0)), std::size_t(state.range(1)) << 20);
    double read = 0, floor = 0;
    for (auto _ : state) {
        wxXmlDocument document;
        const auto start = std::chrono::steady_clock::now();
        if (!XmlFiles::LoadBytes(document, bytes, "options.xml")) state.SkipWithError("not read");
        const double seconds = Seconds(start);
        state.SetIterationTime(seconds);
        read += seconds;
        floor += FloorSeconds(bytes);
    }
    state.counters["x_floor"] = floor > 0 ? read / floor : 0;
}
BENCHMARK(BM_GuiXmlRead)
    ->ArgNames({"token", "MB"})
    ->ArgsProduct({{kAttribute, kLines, kComment}, {1, 4, 16}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The toolkit's read alone, kilobytes of one attribute: its time grows with
// the square of the size.
void BM_ToolkitReadOfOneAttribute(benchmark::State& state) {
    const std::string bytes = OptionsFile(kAttribute, std::size_t(state.range(0)) << 10);
    double read = 0, floor = 0;
    for (auto _ : state) {
        wxMemoryInputStream in(bytes.data(), bytes.size());
        wxXmlDocument document;
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(document.Load(in));
        const double seconds = Seconds(start);
        state.SetIterationTime(seconds);
        read += seconds;
        floor += FloorSeconds(bytes);
    }
    state.counters["x_floor"] = floor > 0 ? read / floor : 0;
}
BENCHMARK(BM_ToolkitReadOfOneAttribute)
    ->ArgName("KB")
    ->Arg(256)
    ->Arg(512)
    ->Arg(1024)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

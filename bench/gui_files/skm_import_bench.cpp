// A material file (".skm") whose document holds 10,000 or 100,000 empty sibling
// elements, imported as the material editor imports a folder of them (the archive's
// entry read, the checks, the tree), against the floor: the same entry inflated by
// minizip and the parser's one pass over its bytes with no handler. "x_floor" is the
// import's time over the floor's; it stays flat as the siblings grow when the import
// is linear (the document was handed back by copy, which walked the siblings for
// each child: a minute at 100,000).
#include "SkmImport.h"

#include <benchmark/benchmark.h>
#include <expat.h>
#include <unzip.h>
#include <zip.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

double Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A folder of its own holding siblings.skm; removed with the benchmark's state.
struct SkmFolder {
    explicit SkmFolder(int siblings) {
        path =
            fs::temp_directory_path() / ("ov_skm_bench_" + std::to_string(getpid()) + "_" + std::to_string(siblings));
        fs::create_directories(path);
        std::string document = "<materialDocument>";
        for (int i = 0; i < siblings; ++i) document += "<a/>";
        document += "</materialDocument>";
        zipFile zip = zipOpen64((path / "siblings.skm").c_str(), APPEND_STATUS_CREATE);
        zip_fileinfo info{};
        zipOpenNewFileInZip64(zip, "document.xml", &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9, 0);
        zipWriteInFileInZip(zip, document.data(), static_cast<unsigned>(document.size()));
        zipCloseFileInZip(zip);
        zipClose(zip, nullptr);
    }
    ~SkmFolder() { fs::remove_all(path); }
    fs::path path;
};

double FloorSeconds(const fs::path& skm) {
    const auto start = std::chrono::steady_clock::now();
    unzFile zip = unzOpen64(skm.c_str());
    std::string bytes;
    if (zip && unzLocateFile(zip, "document.xml", 0) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK) {
        char chunk[1 << 16];
        for (int read; (read = unzReadCurrentFile(zip, chunk, sizeof chunk)) > 0;) bytes.append(chunk, read);
        unzCloseCurrentFile(zip);
    }
    if (zip) unzClose(zip);
    XML_Parser parser = XML_ParserCreate(nullptr);
    benchmark::DoNotOptimize(XML_Parse(parser, bytes.data(), static_cast<int>(bytes.size()), 1));
    XML_ParserFree(parser);
    return Seconds(start);
}

void BM_SkmImport(benchmark::State& state) {
    const SkmFolder folder(static_cast<int>(state.range(0)));
    double read = 0, floor = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (ImportSkmFolder(wxString(folder.path.string()), nullptr) != 1) state.SkipWithError("not read");
        const double seconds = Seconds(start);
        state.SetIterationTime(seconds);
        read += seconds;
        floor += FloorSeconds(folder.path / "siblings.skm");
    }
    state.counters["x_floor"] = floor > 0 ? read / floor : 0;
}
BENCHMARK(BM_SkmImport)->ArgName("siblings")->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

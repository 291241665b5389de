// Material files' documents read in time proportional to their size.
#include "AllocationPeak.h"
#include "DocumentTypes.h"
#include "Instrumented.h"
#include "LogRecorder.h"
#include "SkmImport.h"
#include "TemporaryFolder.h"
#include "ZipFixtures.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

namespace {

using orvelle::testkit::kInstrumented;

double ThreadSeconds() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

std::string Siblings(int siblings) {
    std::string document = "<materialDocument>";
    document.reserve(document.size() + 4 * static_cast<std::size_t>(siblings) + 19);
    for (int i = 0; i < siblings; ++i) document += "<a/>";
    return document + "</materialDocument>";
}

// A folder holding one material file whose document has `siblings` empty elements in its root: a few hundred bytes.
void WriteSiblings(const std::filesystem::path& file, int siblings) {
    zip_fixtures::Write(file, {zip_fixtures::File("document.xml", Siblings(siblings))});
}

// Processor time of the folder's import, so that a loaded machine does not count.
double ImportSeconds(const std::filesystem::path& folder) {
    const double start = ThreadSeconds();
    EXPECT_EQ(ImportSkmFolder(wxString(folder.string()), nullptr), 1);
    return ThreadSeconds() - start;
}

// A document of 100,000 empty siblings deflates to a few hundred bytes; the read handed its tree back by copy,
// and the toolkit's copy of each child walks its siblings from the first: half a minute for the folder's import.
// It takes a few tenths of a second at most, ten times what a tenth of the siblings take (a sanitizer's build,
// several times slower throughout, is held to that alone). A tenth read in under a hundredth of a second counts as a
// hundredth: the whole's first touch of its memory then weighs more than the ratio.
TEST(SkmImport, AFileOfAHundredThousandSiblingsIsReadInItsOwnTime) {
    const orvelle::testkit::TemporaryFolder tenth("ov_skm_siblings"), whole("ov_skm_siblings");
    WriteSiblings(tenth / "siblings.skm", 10000);
    WriteSiblings(whole / "siblings.skm", 100000);
    EXPECT_LT(std::filesystem::file_size(whole / "siblings.skm"), 1024u);

    const double tenthSeconds = ImportSeconds(tenth.Path()), seconds = ImportSeconds(whole.Path());
    if (!kInstrumented) {
        EXPECT_LT(seconds, 0.5);
    }
    EXPECT_LT(seconds, 30 * std::max(tenthSeconds, 0.01))
        << "ten times the siblings, " << seconds << " s against " << tenthSeconds << " s";

    // Read to its end: a material after the siblings.
    std::string document = Siblings(100000);
    document.insert(document.size() - 19,
                    "<mat:material name=\"Oak\"><n0:AttributeDictionaries>"
                    "<n0:AttributeDictionary name=\"d\"><n0:Attribute key=\"k\" type=\"4\">1"
                    "</n0:Attribute></n0:AttributeDictionary></n0:AttributeDictionaries>"
                    "</mat:material>");
    zip_fixtures::Write(whole / "siblings.skm", {zip_fixtures::File("document.xml", document)});
    SkmDocument read;
    ASSERT_TRUE(ReadSkmDocument(wxString((whole / "siblings.skm").string()), read));
    ASSERT_EQ(read.materials.size(), 1u);
    EXPECT_EQ(read.materials[0], "Oak");
}

// A directory may name one stored document any number of times: a 20 KB file whose directory names a megabyte
// document a hundred times asked for a hundred megabytes inflated and read, and a 16 MB document two thousand
// times for minutes. The file has one document: the first entry of that name, the only one read. This one is cut
// short (its root is never closed), so each read of it says so in the log.
TEST(SkmImport, AnArchiveNamingItsDocumentAgainAndAgainIsReadOnce) {
    const orvelle::testkit::TemporaryFolder folder("ov_skm_repeated");
    const std::string cut = Siblings(250000).substr(0, 1000000);
    zip_fixtures::Write(folder / "repeated.skm", {zip_fixtures::File("document.xml", cut)});
    zip_fixtures::RepeatFirstInDirectory(folder / "repeated.skm", 100);
    EXPECT_LT(std::filesystem::file_size(folder / "repeated.skm"), 20u << 10);

    orvelle::testkit::LogRecorder log;
    EXPECT_EQ(ImportSkmFolder(wxString(folder.Path().string()), nullptr), 0);
    const auto reads = std::count_if(log.messages.begin(), log.messages.end(), [](const wxString& line) {
        return line.Contains("repeated.skm (document.xml) is not a readable XML file");
    });
    EXPECT_EQ(reads, 1) << "the document read " << reads << " times";
}

// A material with one attribute, as small as one can be written.
std::string Material(int number) {
    return "<mat:material name=\"m" + std::to_string(number) +
           "\"><n0:AttributeDictionaries><n0:AttributeDictionary name=\"d\"><n0:Attribute key=\"k\" type=\"4\">1"
           "</n0:Attribute></n0:AttributeDictionary></n0:AttributeDictionaries></mat:material>";
}

// A root holding the element again and again, to about `bytes`.
std::string Repeated(const std::string& element, std::size_t bytes) {
    std::string document = "<materialDocument>";
    while (document.size() < bytes) document += element;
    return document + "</materialDocument>";
}

// A document of empty siblings held a node of the toolkit's tree for each: 800 KB of them (deflated to a kilobyte)
// 32 MB of heap, 4.19 million, a 16 MB document, 700 MB. The import keeps of a document what it writes, so that even
// one made only of attributes to write is held within a few times its bytes.
TEST(SkmImport, ADocumentIsReadWithinAFewTimesItsBytes) {
    std::string materials = "<materialDocument>";
    int count = 0;
    for (; materials.size() < 800000; ++count) materials += Material(count);
    materials += "</materialDocument>";
    std::string attributes = Material(0);
    const std::size_t end = attributes.find("</n0:AttributeDictionary>");
    std::string many = attributes.substr(0, end);
    while (many.size() < 800000) many += "<n0:Attribute key=\"k\" type=\"4\">1</n0:Attribute>";
    attributes = many + attributes.substr(end);
    const struct {
        const char* name;
        std::string document;
        std::size_t materials;
    } cases[] = {
        {"empty siblings", Siblings(200000), 0},
        {"materials without attributes", Repeated("<mat:material name=\"m\"/>", 800000), 0},
        {"materials with one attribute", materials, static_cast<std::size_t>(count)},
        {"attributes of one material", "<materialDocument>" + attributes + "</materialDocument>", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const orvelle::testkit::TemporaryFolder folder("ov_skm_memory");
        zip_fixtures::Write(folder / "memory.skm", {zip_fixtures::File("document.xml", c.document)});
        SkmDocument document;
        bool read = false;
        const std::optional<std::size_t> peak = orvelle::testkit::PeakAllocation(
            [&] { read = ReadSkmDocument(wxString((folder / "memory.skm").string()), document); });
        EXPECT_TRUE(read);
        EXPECT_EQ(document.materials.size(), c.materials);
        if (!peak) continue;
        std::cout << c.name << ": " << *peak << " bytes at most\n";
        EXPECT_LE(*peak, orvelle::testkit::ReadHeapBound(c.document.size()))
            << *peak << " bytes at most for a " << c.document.size() << "-byte document";
    }
}

// What one import inflates is bounded beside each document: a file whose document would pass the import's bound
// is refused unread, as one past a document's bound is, each with a line naming it; the files before are imported.
TEST(SkmImport, AnImportInflatesNoMoreThanItsBound) {
    const orvelle::testkit::TemporaryFolder folder("ov_skm_bound");
    const std::string document = Siblings(2500);
    for (const char* name : {"a.skm", "b.skm", "d.skm"})
        zip_fixtures::Write(folder / name, {zip_fixtures::File("document.xml", document)});
    zip_fixtures::Write(folder / "c.skm", {zip_fixtures::File("document.xml", Siblings(6000))});
    SkmImportLimits limits;
    limits.documentBytes = 2 * document.size();
    limits.totalBytes = 2 * document.size() + 100;

    orvelle::testkit::LogRecorder log;
    EXPECT_EQ(ImportSkmFolder(wxString(folder.Path().string()), nullptr, limits), 2);
    EXPECT_TRUE(log.Contains("c.skm (document.xml) claims 23.5 KB, more than the 19.6 KB a material file's document"));
    EXPECT_TRUE(
        log.Contains("d.skm (document.xml) claims 9.8 KB, more than the 100 B of documents this import may "
                     "still read"));
}

} // namespace

// Material files' documents read in time proportional to their size.
#include "SkmImport.h"
#include "TemporaryFolder.h"
#include "ZipFixtures.h"

#include <gtest/gtest.h>
#include <wx/xml/xml.h>

#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define OV_SKM_INSTRUMENTED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define OV_SKM_INSTRUMENTED 1
#endif
#endif
#ifndef OV_SKM_INSTRUMENTED
#define OV_SKM_INSTRUMENTED 0
#endif
constexpr bool kInstrumented = OV_SKM_INSTRUMENTED;

double ThreadSeconds() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A folder holding one material file whose document has `siblings` empty elements in its root: a few hundred bytes.
void WriteSiblings(const std::filesystem::path& file, int siblings) {
    std::string elements;
    for (int i = 0; i < siblings; ++i) elements += "<a/>";
    zip_fixtures::Write(file,
                        {zip_fixtures::File("document.xml", "<materialDocument>" + elements + "</materialDocument>")});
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

    wxXmlDocument document;
    ASSERT_TRUE(ReadSkmDocument(wxString((whole / "siblings.skm").string()), document));
    int children = 0;
    for (const wxXmlNode* child = document.GetRoot()->GetChildren(); child; child = child->GetNext()) ++children;
    EXPECT_EQ(children, 100000);
}

} // namespace

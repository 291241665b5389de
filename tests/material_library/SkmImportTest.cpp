// Material files' documents read in time proportional to their size.
#include "SkmImport.h"
#include "TemporaryFolder.h"
#include "ZipFixtures.h"

#include <gtest/gtest.h>
#include <wx/xml/xml.h>

#include <sys/resource.h>

#include <string>

namespace {

double ThreadSeconds() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A document of 100,000 empty siblings deflates to a few hundred bytes; the read handed its tree back by copy,
// and the toolkit's copy of each child walks its siblings from the first: a minute for the folder's import.
// Processor time, so that a loaded machine does not count.
TEST(SkmImport, AFileOfAHundredThousandSiblingsIsReadInItsOwnTime) {
    const orvelle::testkit::TemporaryFolder folder("ov_skm_siblings");
    std::string siblings;
    for (int i = 0; i < 100000; ++i) siblings += "<a/>";
    const auto file = folder.Path() / "siblings.skm";
    zip_fixtures::Write(file,
                        {zip_fixtures::File("document.xml", "<materialDocument>" + siblings + "</materialDocument>")});
    EXPECT_LT(std::filesystem::file_size(file), 1024u);

    const double start = ThreadSeconds();
    EXPECT_EQ(ImportSkmFolder(wxString(folder.Path().string()), nullptr), 1);
    const double seconds = ThreadSeconds() - start;
    EXPECT_LT(seconds, 0.5);

    wxXmlDocument document;
    ASSERT_TRUE(ReadSkmDocument(wxString(file.string()), document));
    int children = 0;
    for (const wxXmlNode* child = document.GetRoot()->GetChildren(); child; child = child->GetNext()) ++children;
    EXPECT_EQ(children, 100000);
}

} // namespace

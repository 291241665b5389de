// The windows' icon the build writes into the plug-in folder: loaded as the
// controller loads it, and each of its sizes against the picture it was made
// from, read by the toolkit's own PNG reader. Damaged icon files are refused
// before the toolkit's decoder sees them.

#include "IconFile.h"
#include "ToolkitEnvironment.h"

#include <functional>
#include <string>
#include <vector>

#include <wx/base64.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/icon.h>
#include <wx/iconbndl.h>
#include <wx/image.h>
#include <wx/log.h>

using namespace orvelle::testkit;

static auto* const environment = ::testing::AddGlobalTestEnvironment(
    new ToolkitEnvironment({.log = ToolkitSetup::Log::toolkit, .imageHandlers = false}));

namespace {

const std::vector<int> kSizes = {16, 24, 32, 48};

wxString IconFile() {
    return wxFileName(wxString(ORVELLE_PLUGIN_DIR) + "/Images/orvelle.ico").GetFullPath();
}

std::vector<std::string> SourcePictures() {
    std::vector<std::string> paths;
    std::string all = ORVELLE_WINDOW_ICON_PICTURES;
    for (std::size_t start = 0;;) {
        const std::size_t end = all.find('|', start);
        paths.push_back(all.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return paths;
}

std::string ReadAll(const wxString& file) {
    wxFFile in(file, "rb");
    wxString bytes;
    EXPECT_TRUE(in.IsOpened() && in.ReadAll(&bytes, wxConvISO8859_1)) << file;
    return std::string(bytes.mb_str(wxConvISO8859_1), bytes.length());
}

void Put32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i) & 0xFF);
}

// One 2 x 2 image at 32 bits: the directory, then the bitmap header at 22,
// four colour pixels and two mask rows.
std::string SmallIcon() {
    std::string bytes(86, '\0');
    const unsigned char head[] = {0, 0, 1, 0,  1, 0, 2, 2, 0, 0, 1, 0, 32, 0, 64, 0, 0, 0,  22,
                                  0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 4, 0,  0, 0,  1, 0, 32, 0};
    std::copy(std::begin(head), std::end(head), bytes.begin());
    for (int pixel = 0; pixel < 4; ++pixel) bytes[62 + 4 * pixel + 2] = bytes[62 + 4 * pixel + 3] = '\xFF';
    return bytes;
}

// The same image at 8 bits a pixel with a palette of one colour, its pixels indexing far past it.
std::string ShortPaletteIcon() {
    std::string bytes = SmallIcon();
    bytes[22 + 14] = 8;
    Put32(bytes, 22 + 32, 1);
    for (int i = 0; i < 8; ++i) bytes[22 + 40 + 4 + i] = static_cast<char>(0xC8);
    return bytes;
}

// Opacity whichever way the image carries it: an alpha channel or a mask colour.
int Alpha(const wxImage& image, int x, int y) {
    if (image.HasAlpha()) return image.GetAlpha(x, y);
    if (image.HasMask() && image.GetRed(x, y) == image.GetMaskRed() && image.GetGreen(x, y) == image.GetMaskGreen() &&
        image.GetBlue(x, y) == image.GetMaskBlue())
        return 0;
    return 255;
}

class WindowIconTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // As the controller does before it loads the icon.
        wxInitAllImageHandlers();
    }
};

TEST_F(WindowIconTest, LoadsAsTheControllerLoadsIt) {
    const wxString file = IconFile();
    ASSERT_TRUE(wxFileName::FileExists(file)) << file;
    EXPECT_EQ(IconFile::Problem(ReadAll(file)), "");
    const wxIcon icon = IconFile::Load(file);
    ASSERT_TRUE(icon.IsOk());
    // Of several sizes the loader takes the largest.
    EXPECT_EQ(icon.GetWidth(), kSizes.back());
    EXPECT_EQ(icon.GetHeight(), kSizes.back());
}

TEST_F(WindowIconTest, HoldsEachSizeAsItsPicture) {
    const wxString file = IconFile();
    ASSERT_TRUE(wxFileName::FileExists(file)) << file;
    const std::vector<std::string> sources = SourcePictures();
    ASSERT_EQ(sources.size(), kSizes.size());
    ASSERT_EQ(wxImage::GetImageCount(file, wxBITMAP_TYPE_ICO), static_cast<int>(kSizes.size()));

    for (std::size_t i = 0; i < kSizes.size(); ++i) {
        SCOPED_TRACE("picture " + std::to_string(i) + " from " + sources[i]);
        wxImage stored;
        ASSERT_TRUE(stored.LoadFile(file, wxBITMAP_TYPE_ICO, static_cast<int>(i)));
        ASSERT_EQ(stored.GetWidth(), kSizes[i]);
        ASSERT_EQ(stored.GetHeight(), kSizes[i]);
        EXPECT_TRUE(stored.HasAlpha());

        wxImage source;
        ASSERT_TRUE(source.LoadFile(wxString::FromUTF8(sources[i]), wxBITMAP_TYPE_PNG));
        ASSERT_EQ(source.GetSize(), stored.GetSize());

        int translucent = 0, opaque = 0, colourMismatches = 0, alphaMismatches = 0;
        for (int y = 0; y < kSizes[i]; ++y) {
            for (int x = 0; x < kSizes[i]; ++x) {
                const int alpha = Alpha(source, x, y);
                if (alpha < 255) ++translucent;
                if (alpha == 255) ++opaque;
                if (Alpha(stored, x, y) != alpha) ++alphaMismatches;
                // The colour of a fully transparent pixel is nobody's business.
                if (alpha != 0 &&
                    (stored.GetRed(x, y) != source.GetRed(x, y) || stored.GetGreen(x, y) != source.GetGreen(x, y) ||
                     stored.GetBlue(x, y) != source.GetBlue(x, y)))
                    ++colourMismatches;
            }
        }
        // The comparison means something only for a picture with both (the
        // smallest is opaque but for its rounded corners).
        EXPECT_GT(translucent, 0);
        EXPECT_GT(opaque, 0);
        EXPECT_EQ(alphaMismatches, 0);
        EXPECT_EQ(colourMismatches, 0);
    }
}

TEST_F(WindowIconTest, GivesAWindowEverySize) {
    const wxString file = IconFile();
    ASSERT_TRUE(wxFileName::FileExists(file)) << file;
    const wxIconBundle bundle(file, wxBITMAP_TYPE_ICO);
    ASSERT_EQ(bundle.GetIconCount(), kSizes.size());
    for (int size : kSizes) {
        const wxIcon icon = bundle.GetIconOfExactSize(wxSize(size, size));
        EXPECT_TRUE(icon.IsOk()) << size;
    }
}

TEST_F(WindowIconTest, ASoundSmallIconDecodes) {
    std::string problem = "unset";
    const wxImage image = IconFile::Decode(SmallIcon(), &problem);
    EXPECT_EQ(problem, "");
    ASSERT_TRUE(image.IsOk());
    EXPECT_EQ(image.GetSize(), wxSize(2, 2));
    EXPECT_EQ(image.GetRed(0, 0), 255);
}

TEST_F(WindowIconTest, RefusesDamagedHeadersBeforeDecoding) {
    const std::string good = SmallIcon();
    auto with = [](std::string bytes, std::size_t at, std::uint32_t value) {
        Put32(bytes, at, value);
        return bytes;
    };
    auto patched = [&](std::size_t at, std::uint32_t value) {
        return with(good, at, value);
    };
    std::string png = good;
    png.replace(22, 24, std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\x7f\xff\xff\xff\0\0\0\x02", 24));
    wxMemoryBuffer found = wxBase64Decode(
        "AAABAAEAAgIAAAEAIABAAAAAFgAAACgAAAACAAAABAAA3AEAIAAAAAAAGAAAAAAAAAAAAAAAAAAAAAAAAAAAAP//"
        "AAD//wAA//8AAP//AAAAAAAAAAA=");
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    const std::vector<Case> cases = {
        // Made the toolkit's decoder ask for 1.8 GB.
        {"bitmap height 0xDC000004", std::string(static_cast<const char*>(found.GetData()), found.GetDataLen()),
         "directory says 2 x 2"},
        {"empty", "", "shorter"},
        {"cursor", good.substr(0, 2) + std::string("\2\0", 2) + good.substr(4), "not an icon"},
        {"no image", good.substr(0, 4) + std::string("\0\0", 2) + good.substr(6), "no image"},
        {"directory past the end", good.substr(0, 4) + std::string("\6\0", 2) + good.substr(6), "cut short"},
        {"image past the end", patched(18, 0xFFFFFFF0u), "outside the file"},
        {"image longer than the file", patched(14, 65), "outside the file"},
        {"image inside the directory", patched(18, 6), "outside the file"},
        {"width unlike the directory's", patched(26, 3), "directory says 2 x 2"},
        {"height not twice the directory's", patched(30, 2), "directory says 2 x 2"},
        {"rows past the image", patched(14, 60), "needs 64 bytes"},
        {"palette larger than its bits allow", patched(22 + 32, 300).replace(36, 2, std::string("\x08\0", 2)),
         "palette"},
        // The toolkit's decoder read past the one colour for pixel indices up to 255.
        {"palette smaller than its bits allow", ShortPaletteIcon(), "palette holds 1 colours where 8 bits"},
        {"compressed", patched(22 + 16, 1), "compressed"},
        {"PNG wider than the directory says", png, "PNG is 2147483647 x 2"},
        {"PNG header cut short", with(png, 14, 18).substr(0, 40), "PNG header is cut short"},
        {"larger than an icon file can be", good + std::string(IconFile::kMaxFileBytes, '\0'), "larger"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string problem = IconFile::Problem(c.bytes);
        EXPECT_NE(problem.find(c.reason), std::string::npos) << problem;
        EXPECT_FALSE(IconFile::Decode(c.bytes).IsOk());
    }
}

// A bad icon is told in the log and the windows go on without one.
TEST_F(WindowIconTest, LoadLogsABadIconAndGivesNone) {
    std::string bytes = SmallIcon();
    Put32(bytes, 30, 0xDC000004u);
    const wxString file = wxFileName::CreateTempFileName("orvelle-icon");
    {
        wxFFile out(file, "wb");
        ASSERT_TRUE(out.IsOpened() && out.Write(bytes.data(), bytes.size()) == bytes.size());
    }
    wxString logged;
    wxLogBuffer* buffer = new wxLogBuffer;
    wxLog* previous = wxLog::SetActiveTarget(buffer);
    const wxIcon icon = IconFile::Load(file);
    logged = buffer->GetBuffer();
    wxLog::SetActiveTarget(previous);
    delete buffer;
    wxRemoveFile(file);
    EXPECT_FALSE(icon.IsOk());
    EXPECT_TRUE(logged.Contains(file + " is not a sound icon file (image 1: its bitmap is 2 x -603979772")) << logged;
    EXPECT_TRUE(logged.Contains("the windows go without an icon")) << logged;
}

} // namespace

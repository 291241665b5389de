// The windows' icon the build writes into the plug-in folder: loaded as the
// controller loads it, and each of its sizes against the picture it was made
// from, read by the toolkit's own PNG reader.

#include "WxTestEnvironment.h"

#include <string>
#include <vector>

#include <wx/filename.h>
#include <wx/icon.h>
#include <wx/iconbndl.h>
#include <wx/image.h>

static auto* const environment = ::testing::AddGlobalTestEnvironment(new WxTestEnvironment);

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
    wxIcon icon;
    ASSERT_TRUE(icon.LoadFile(file, wxBITMAP_TYPE_ICO));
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

} // namespace

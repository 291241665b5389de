// Every picture that the add-on's code names is in the built plug-in folder's
// Images and loads as a picture with something in it. The names are read from
// the sources, so a picture named later is checked too.

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/init.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Pictures the add-on writes at run time rather than finds.
const std::set<std::string> kWrittenAtRunTime = {"tmp_inprogress_image.png"};

std::set<std::string> PictureNamesInSources() {
    const std::regex quoted("\"(?:Images/)?([A-Za-z0-9_.-]+\\.png)\"");
    std::set<std::string> names;
    for (const char* area : {"extension", "gui"}) {
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(ORVELLE_SOURCE_DIR) / area)) {
            const std::string ext = entry.path().extension().string();
            if (ext != ".cpp" && ext != ".h" && ext != ".rb") continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            const std::string content = text.str();
            for (std::sregex_iterator m(content.begin(), content.end(), quoted), end; m != end; ++m) {
                if (!kWrittenAtRunTime.count((*m)[1])) names.insert((*m)[1]);
            }
        }
    }
    return names;
}

} // namespace

TEST(PluginPictures, EveryNamedPictureLoadsFromThePluginFolder) {
    wxInitializer toolkit;
    ASSERT_TRUE(toolkit.IsOk());
    wxImage::AddHandler(new wxPNGHandler);
    const std::set<std::string> names = PictureNamesInSources();
    // The tools' cursors and the toolbar's pictures, at least.
    for (const char* expected : {"rotation_cursor.png", "drag_cursor.png", "target_center.png", "target.png",
                                 "lookaround.png", "light_cursor.png", "paint_cursor.png", "render_icon.png"}) {
        EXPECT_TRUE(names.count(expected)) << expected << " is no longer named in the sources";
    }
    for (const std::string& name : names) {
        const fs::path file = fs::path(ORVELLE_PLUGIN_DIR) / "Images" / name;
        wxImage picture;
        ASSERT_TRUE(fs::exists(file)) << file;
        ASSERT_TRUE(picture.LoadFile(file.string(), wxBITMAP_TYPE_PNG)) << file;
        EXPECT_GE(picture.GetWidth(), 17) << name; // room for every hot spot the tools name
        EXPECT_GE(picture.GetHeight(), 17) << name;
        int opaque = 0;
        for (int y = 0; y < picture.GetHeight(); ++y)
            for (int x = 0; x < picture.GetWidth(); ++x) opaque += !picture.HasAlpha() || picture.GetAlpha(x, y) > 128;
        EXPECT_GT(opaque, 20) << name << " is empty";
    }
}

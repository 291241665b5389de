#include "TestEnvironment.h"

#include "FreeImageModule.h"
#include "TemporaryFolder.h"

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

std::string& Folder() {
    static std::string folder;
    return folder;
}

// Points HOME and XDG_DATA_HOME at a fresh temporary folder, makes the data folder, and sets FreeImage
// up the way the GUI's helper object does.
class RenderEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        folder.emplace("orvelle-render");
        const std::string root = folder->Path().string();
        setenv("HOME", root.c_str(), 1);
        setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
        Folder() = root + "/data/Orvelle";
        // There from the start, as the helper's start-up makes it: no case may lean on another having written into it.
        std::filesystem::create_directories(Folder());
        GetFreeImageModule();
        FreeImage_Initialise(FALSE);
    }
    void TearDown() override { folder.reset(); }

private:
    std::optional<orvelle::testkit::TemporaryFolder> folder;
};

const auto* registered = ::testing::AddGlobalTestEnvironment(new RenderEnvironment);

} // namespace

std::string TestDataFolder() {
    return Folder();
}

std::vector<float> Uniform(int width, int height, float r, float g, float b) {
    std::vector<float> pixels;
    pixels.reserve(static_cast<std::size_t>(width) * height * 3);
    for (int i = 0; i < width * height; ++i) pixels.insert(pixels.end(), {r, g, b});
    return pixels;
}

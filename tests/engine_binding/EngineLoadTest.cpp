// Engine libraries the binding must refuse. Each case loads a library into
// this process for good, so they live apart from the tests that start the engine.
#include "EngineLibrary.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace orvelle::thea;

class TemporaryFolder {
public:
    TemporaryFolder() : path_(std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/ov_load_XXXXXX") {
        EXPECT_NE(mkdtemp(path_.data()), nullptr);
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

std::string ValidInitFile(const std::string& folder) {
    const std::string path = folder + "/Kerkythea.ini";
    std::ofstream(path) << "[Engine]\nVersion=" << KSDK_VERSION << "\n";
    return path;
}

// Runs first: once a library of that file name is loaded, a bare name would find it.
TEST(EngineLoad, AbsentLibraryPrintsBothLines) {
    const TemporaryFolder empty;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(InitEngine(empty.path(), ValidInitFile(empty.path())));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Error loading library \"TheaSDK.dll\" (error code: 126)\nError loading Thea SDK plugin dll!\n");
    EXPECT_EQ(Engine().Init, nullptr);
}

// The library lacks KSDK_ShowImage, which the system never calls; it is refused all the same.
TEST(EngineLoad, LibraryLackingOneFunctionIsRefused) {
    const TemporaryFolder folder;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(InitEngine(LACKING_ENGINE_DIR, ValidInitFile(folder.path())));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error loading Thea SDK plugin dll!\n");
    EXPECT_EQ(Engine().Init, nullptr) << "a refused library leaves no function behind";
    EXPECT_EQ(Engine().CopyShape, nullptr);
}

} // namespace

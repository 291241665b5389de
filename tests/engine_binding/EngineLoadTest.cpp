// Engine libraries the binding must refuse. Each case loads a library into
// this process for good, so they live apart from the tests that start the engine.
#include "EngineLibrary.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace orvelle::thea;

using orvelle::testkit::TemporaryFolder;

std::string ValidInitFile(const std::string& folder) {
    const std::string path = folder + "/Kerkythea.ini";
    std::ofstream(path) << "[Engine]\nVersion=" << KSDK_VERSION << "\n";
    return path;
}

// Runs first: once a library of that file name is loaded, a bare name would find it.
TEST(EngineLoad, AbsentLibraryPrintsBothLines) {
    const TemporaryFolder empty("ov_load");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(InitEngine(empty.Path().string(), ValidInitFile(empty.Path().string())));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Error loading library \"TheaSDK.dll\" (error code: 126)\nError loading Thea SDK plugin dll!\n");
    EXPECT_EQ(Engine().Init, nullptr);
}

// The library lacks KSDK_ShowImage, which the system never calls; it is refused all the same.
TEST(EngineLoad, LibraryLackingOneFunctionIsRefused) {
    const TemporaryFolder folder("ov_load");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(InitEngine(LACKING_ENGINE_DIR, ValidInitFile(folder.Path().string())));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error loading Thea SDK plugin dll!\n");
    EXPECT_EQ(Engine().Init, nullptr) << "a refused library leaves no function behind";
    EXPECT_EQ(Engine().CopyShape, nullptr);
}

} // namespace

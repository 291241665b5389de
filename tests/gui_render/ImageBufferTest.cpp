// The two image buffers: the fill protocol, super sampling, the raw copy file of
// the render window and the HDR and EXR files.

#include "AdvancedImageProcessor.h"
#include "FreeImageModule.h"
#include "PathsManager.h"
#include "TestEnvironment.h"
#include "TestWait.h"
#include "ToneMapSettings.h"
#include "UltraLightImageProcessor.h"

#include <gtest/gtest.h>
#include <wx/image.h>
// After the toolkit: FreeImage defines _WINDOWS_ off Windows.
#include <FreeImage.h>

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <utility>

namespace {

namespace fs = std::filesystem;

fs::path CopyFile() {
    return fs::path(TestDataFolder()) / "tmp_rnder.tmp";
}

std::vector<char> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A 4 x 3 picture whose every value tells where it came from.
std::vector<float> Labelled(int width, int height) {
    std::vector<float> px;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) px.insert(px.end(), {0.25f * x, 0.5f * y, 2.0f + y});
    return px;
}

ToneMapSettings None() {
    return ToneMapSettings();
}

class ImageBuffer : public ::testing::Test {
protected:
    void SetUp() override { fs::remove(CopyFile()); }
};

} // namespace

TEST_F(ImageBuffer, CaptureConvertsStraightFromTheEngineAndWritesTheRawCopy) {
    RecordingRenderImage source(7, 4, 3, Labelled(4, 3));
    UltraLightImageProcessor buffer(7);
    wxImage image;
    ASSERT_TRUE(buffer.CaptureImage(&source, image, None()));
    EXPECT_EQ(image.GetWidth(), 4);
    EXPECT_EQ(image.GetHeight(), 3);
    // Top row first and not flipped: pixel (2, 0) is (0.5, 0, 2) -> 193, 0, 255.
    EXPECT_EQ(image.GetRed(2, 0), 193);
    EXPECT_EQ(image.GetGreen(2, 0), 0);
    EXPECT_EQ(image.GetGreen(0, 1), 193);
    EXPECT_EQ(image.GetBlue(3, 2), 255);

    buffer.WaitForCopy();
    const auto bytes = ReadAll(CopyFile());
    ASSERT_EQ(bytes.size(), 4u * 3u * 12u);
    EXPECT_EQ(std::memcmp(bytes.data(), source.pixels.data(), bytes.size()), 0);
    EXPECT_EQ(buffer.GetWidth(), 4);
    EXPECT_EQ(buffer.GetHeight(), 3);
}

// The disk never holds up the window: the copy is written from memory of the
// buffer's own once the capture has returned (here the file is a pipe that no
// one reads yet, on which a write waits). A capture meanwhile leaves the copy
// being written whole.
TEST_F(ImageBuffer, TheRawCopyIsWrittenAfterTheCaptureHasReturned) {
    ASSERT_EQ(::mkfifo(CopyFile().c_str(), 0600), 0);
    const std::vector<float> picture = Labelled(4, 3);
    RecordingRenderImage source(7, 4, 3, picture);
    UltraLightImageProcessor buffer(7);
    auto capture = std::async(std::launch::async, [&] {
        wxImage image;
        return buffer.CaptureImage(&source, image, None());
    });
    const bool returned = orvelle::testkit::WaitUntil(
        [&] { return capture.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    // The engine's array is no longer the buffer's once the capture has returned.
    if (returned) {
        std::fill(source.pixels.begin(), source.pixels.end(), -1.0f);
        wxImage next;
        EXPECT_TRUE(buffer.CaptureImage(&source, next, None()));
    }
    const auto bytes = ReadAll(CopyFile());
    EXPECT_TRUE(returned);
    EXPECT_TRUE(capture.get());
    ASSERT_EQ(bytes.size(), picture.size() * sizeof(float));
    EXPECT_EQ(std::memcmp(bytes.data(), picture.data(), bytes.size()), 0);
    fs::remove(CopyFile());
}

// The conversion copies the floats for the raw copy as it reads them: every
// filter and effect, super-sampled or not, keeps them all, and so does a
// filter the conversion does not know (which reads none).
TEST_F(ImageBuffer, TheRawCopyHoldsEveryFloatWhateverTheConversion) {
    ToneMapSettings simple, linearWithEffects, unknown;
    simple.filter = 1;
    linearWithEffects.filter = 2;
    linearWithEffects.bloom = linearWithEffects.kelvin = linearWithEffects.vignette = true;
    unknown.filter = 9;
    const std::vector<float> picture = Labelled(61, 33);
    for (const ToneMapSettings& settings : {None(), simple, linearWithEffects, unknown}) {
        for (int factor : {1, 2}) {
            RecordingRenderImage source(7, 61, 33, picture);
            source.superSamplingX = source.superSamplingY = factor;
            UltraLightImageProcessor buffer(7);
            wxImage image;
            ASSERT_TRUE(buffer.CaptureImage(&source, image, settings));
            buffer.WaitForCopy();
            const auto bytes = ReadAll(CopyFile());
            ASSERT_EQ(bytes.size(), picture.size() * sizeof(float));
            EXPECT_EQ(std::memcmp(bytes.data(), picture.data(), bytes.size()), 0)
                << "filter " << settings.filter << ", bloom " << settings.bloom << ", factor " << factor;
            fs::remove(CopyFile());
        }
    }
}

// A copy of a smaller picture after a larger one is the smaller one alone: the copy is
// written over the one before, which must not keep its tail.
TEST_F(ImageBuffer, EachRawCopyHoldsItsOwnPictureOnly) {
    UltraLightImageProcessor buffer(7);
    for (const auto& [w, h] : {std::pair{8, 6}, {4, 3}, {4, 3}, {5, 7}}) {
        std::vector<float> picture = Labelled(w, h);
        for (float& v : picture) v += 0.125f * float(w);
        RecordingRenderImage source(7, w, h, picture);
        wxImage image;
        ASSERT_TRUE(buffer.CaptureImage(&source, image, None()));
        buffer.WaitForCopy();
        const auto bytes = ReadAll(CopyFile());
        ASSERT_EQ(bytes.size(), picture.size() * sizeof(float)) << w << "x" << h;
        EXPECT_EQ(std::memcmp(bytes.data(), picture.data(), bytes.size()), 0) << w << "x" << h;
    }
}

// The render window's view keeps the picture it shows, uncopied, until it takes the next:
// a capture never writes into a picture held elsewhere, and converts into the picture the
// view let go of, which the buffer keeps, instead of into new memory.
TEST_F(ImageBuffer, ACaptureWritesIntoThePictureNoViewHolds) {
    const int w = 64, h = 48;
    const std::size_t bytes = std::size_t(w) * h * 3;
    RecordingRenderImage source(7, w, h, std::vector<float>(std::size_t(w) * h * 3, 0.9f));
    UltraLightImageProcessor buffer(7);
    const auto capture = [&](float value) {
        std::fill(source.pixels.begin(), source.pixels.end(), value);
        wxImage pulled;
        EXPECT_TRUE(buffer.CaptureImage(&source, pulled, None()));
        buffer.WaitForCopy();
        return pulled;
    };
    wxImage shown = capture(0.9f); // the view's
    const unsigned char* first = shown.GetData();
    const std::vector<unsigned char> firstBytes(first, first + bytes);

    wxImage next = capture(0.1f);
    EXPECT_NE(next.GetData(), first);
    EXPECT_EQ(std::memcmp(shown.GetData(), firstBytes.data(), bytes), 0) << "the view's picture was written over";
    EXPECT_NE(next.GetRed(0, 0), firstBytes[0]);

    shown = next; // the view takes the second and lets go of the first
    next = wxImage();
    const std::vector<unsigned char> secondBytes(shown.GetData(), shown.GetData() + bytes);
    // Memory of the first's size, which takes the first's memory had it been given back.
    const wxImage other(w, h, false);
    const wxImage third = capture(0.5f);
    EXPECT_EQ(third.GetData(), first) << "the third picture went into new memory";
    EXPECT_EQ(std::memcmp(shown.GetData(), secondBytes.data(), bytes), 0) << "the view's picture was written over";
    EXPECT_NE(third.GetRed(0, 0), firstBytes[0]);
    EXPECT_NE(third.GetRed(0, 0), secondBytes[0]);
}

TEST_F(ImageBuffer, GetImageWritesNoCopy) {
    RecordingRenderImage source(7, 4, 3, Labelled(4, 3));
    UltraLightImageProcessor buffer(7);
    wxImage image;
    ASSERT_TRUE(buffer.GetImage(&source, image, None()));
    EXPECT_FALSE(fs::exists(CopyFile()));
}

TEST_F(ImageBuffer, AFailedFillShowsTheLastCopy) {
    RecordingRenderImage source(7, 4, 3, Labelled(4, 3));
    UltraLightImageProcessor buffer(7);
    wxImage captured, shown;
    ASSERT_TRUE(buffer.CaptureImage(&source, captured, None()));
    // The engine no longer has the picture; its array is gone too.
    source.delivers = false;
    std::fill(source.pixels.begin(), source.pixels.end(), -1.0f);
    buffer.FreeBuffer();
    ASSERT_TRUE(buffer.GetImage(&source, shown, None()));
    ASSERT_EQ(shown.GetWidth(), 4);
    EXPECT_EQ(std::memcmp(shown.GetData(), captured.GetData(), 4 * 3 * 3), 0);
    // The reloaded floats stay: removing the file changes nothing for the next update.
    fs::remove(CopyFile());
    wxImage again;
    EXPECT_TRUE(buffer.GetImage(&source, again, None()));
}

TEST_F(ImageBuffer, WithoutPictureOrCopyTheOutputIsLeftAlone) {
    RecordingRenderImage source(7, 4, 3, Labelled(4, 3));
    source.delivers = false;
    UltraLightImageProcessor buffer(7);
    wxImage image(2, 2);
    image.SetRGB(0, 0, 9, 8, 7);
    EXPECT_FALSE(buffer.GetImage(&source, image, None()));
    EXPECT_FALSE(buffer.CaptureImage(&source, image, None()));
    EXPECT_FALSE(buffer.GetImage(nullptr, image, None()));
    ASSERT_EQ(image.GetWidth(), 2);
    EXPECT_EQ(image.GetRed(0, 0), 9);
}

TEST_F(ImageBuffer, ACopyOfAnotherSizeIsNotUsed) {
    RecordingRenderImage source(7, 4, 3, Labelled(4, 3));
    UltraLightImageProcessor buffer(7);
    wxImage image;
    ASSERT_TRUE(buffer.CaptureImage(&source, image, None()));
    buffer.WaitForCopy();
    // A write cut short, or a copy of another picture.
    fs::resize_file(CopyFile(), 4 * 3 * 12 - 12);
    source.delivers = false;
    buffer.FreeBuffer();
    wxImage kept(1, 1);
    EXPECT_FALSE(buffer.GetImage(&source, kept, None()));
    EXPECT_EQ(kept.GetWidth(), 1);
}

TEST_F(ImageBuffer, RenderKindsMustMatch) {
    RecordingRenderImage preview(13, 4, 3, Labelled(4, 3));
    UltraLightImageProcessor window(7);
    wxImage image;
    EXPECT_FALSE(window.CaptureImage(&preview, image, None()));
    RecordingRenderImage final(7, 4, 3, Labelled(4, 3));
    AdvancedImageProcessor buffer(13);
    EXPECT_FALSE(buffer.UpdateFromRender(&final, image, None()));
    EXPECT_EQ(window.GetRenderKind(), 7);
    EXPECT_EQ(buffer.GetRenderKind(), 13);
}

TEST_F(ImageBuffer, SuperSamplingDividesTheDisplaySize) {
    struct Case {
        int width, height, factorX, factorY, shownWidth, shownHeight;
    };
    const Case cases[] = {
        {1000, 600, 2, 2, 500, 300}, {1001, 601, 2, 2, 500, 300},
        {1001, 600, 3, 1, 333, 600}, {40, 30, 0, 0, 40, 30}, // a factor read as 0 counts as 1
        {40, 30, -2, 1, 40, 30},
    };
    for (const auto& c : cases) {
        RecordingRenderImage source(7, c.width, c.height, Uniform(c.width, c.height, 0.5f, 0.25f, 1.0f));
        source.superSamplingX = c.factorX;
        source.superSamplingY = c.factorY;
        UltraLightImageProcessor buffer(7);
        wxImage image;
        ASSERT_TRUE(buffer.GetImage(&source, image, None())) << c.width << "x" << c.height;
        EXPECT_EQ(image.GetWidth(), c.shownWidth);
        EXPECT_EQ(image.GetHeight(), c.shownHeight);
        // A uniform picture stays uniform through the padded rows and the rescale.
        EXPECT_EQ(image.GetRed(c.shownWidth - 1, c.shownHeight - 1), 193);
        EXPECT_EQ(image.GetGreen(c.shownWidth / 2, 0), 135);
        EXPECT_EQ(image.GetBlue(0, c.shownHeight - 1), 255);
    }
}

TEST_F(ImageBuffer, SuperSampledPicturesKeepTheirRowsAndTheVignette) {
    // Left half black, right half white, top rows red: the rescale keeps the layout.
    const int w = 202, h = 102;
    std::vector<float> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px.insert(px.end(), {y < 50 ? 1.0f : 0.0f, x < 101 ? 0.0f : 1.0f, 0.0f});
    RecordingRenderImage source(7, w, h, px);
    source.superSamplingX = source.superSamplingY = 2;
    UltraLightImageProcessor buffer(7);
    wxImage image;
    ToneMapSettings s;
    ASSERT_TRUE(buffer.GetImage(&source, image, s));
    EXPECT_EQ(image.GetRed(10, 5), 255);
    EXPECT_EQ(image.GetRed(10, 45), 0);
    EXPECT_EQ(image.GetGreen(10, 5), 0);
    EXPECT_EQ(image.GetGreen(90, 5), 255);
    // Filter Simple with a black vignette darkens the corners of the padded picture too.
    s.filter = 1;
    s.vignette = true;
    s.vig_alpha = 1.0f;
    source.pixels = Uniform(w + 1, h + 1, 1.0f, 1.0f, 1.0f);
    source.width = w + 1; // 203 x 3 bytes: rows need padding
    source.height = h + 1;
    ASSERT_TRUE(buffer.GetImage(&source, image, s));
    EXPECT_EQ(image.GetWidth(), 101);
    EXPECT_EQ(image.GetRed(50, 25), 250);
    EXPECT_LT(image.GetRed(0, 0), 30);
}

TEST_F(ImageBuffer, APictureSmallerThanItsSuperSamplingGivesAnInvalidImage) {
    RecordingRenderImage source(7, 1, 1, Uniform(1, 1, 0.5f, 0.5f, 0.5f));
    source.superSamplingX = 2;
    UltraLightImageProcessor buffer(7);
    wxImage image(3, 3);
    EXPECT_FALSE(buffer.GetImage(&source, image, None()));
    EXPECT_FALSE(image.IsOk());
}

TEST_F(ImageBuffer, OnePixelPicturesConvert) {
    ToneMapSettings all;
    all.filter = 1;
    all.bloom = all.kelvin = all.vignette = true;
    RecordingRenderImage source(7, 1, 1, Uniform(1, 1, 0.5f, 0.5f, 0.5f));
    UltraLightImageProcessor window(7);
    wxImage image;
    ASSERT_TRUE(window.GetImage(&source, image, all));
    EXPECT_EQ(image.GetWidth(), 1);
    AdvancedImageProcessor preview(13);
    source.kind = 13;
    ASSERT_TRUE(preview.UpdateFromRender(&source, image, None()));
    EXPECT_EQ(image.GetRed(0, 0), 186);
}

TEST_F(ImageBuffer, PreviewCopiesThePixelsAndReusesItsBitmap) {
    RecordingRenderImage source(13, 4, 3, Labelled(4, 3));
    AdvancedImageProcessor buffer(13);
    wxImage image;
    ASSERT_TRUE(buffer.UpdateFromRender(&source, image, None()));
    EXPECT_EQ(image.GetRed(2, 0), 186); // exact power: 0.5 -> 186
    wxImage none(1, 1);
    EXPECT_FALSE(buffer.ConvertToImage(none, nullptr, None()));

    float* first = buffer.Allocate(4, 3);
    EXPECT_EQ(buffer.Allocate(4, 3), first);
    float* resized = buffer.Allocate(5, 3);
    ASSERT_NE(resized, nullptr);
    EXPECT_EQ(buffer.GetWidth(), 5);
    EXPECT_EQ(buffer.Allocate(0, 3), nullptr);
}

TEST_F(ImageBuffer, PreviewDropsItsBitmapWhenAFillFails) {
    RecordingRenderImage source(13, 4, 3, Labelled(4, 3));
    AdvancedImageProcessor buffer(13);
    wxImage image;
    ASSERT_TRUE(buffer.UpdateFromRender(&source, image, None()));
    source.delivers = false;
    wxImage kept(1, 1);
    EXPECT_FALSE(buffer.UpdateFromRender(&source, kept, None()));
    EXPECT_EQ(kept.GetWidth(), 1);
    // A zero-sized delivery is refused too.
    source.delivers = true;
    source.width = 0;
    EXPECT_FALSE(buffer.UpdateFromRender(&source, kept, None()));
}

namespace {

struct SavedFile {
    const char* name;
    FREE_IMAGE_FORMAT format;
};

} // namespace

TEST_F(ImageBuffer, FloatFilesAreWrittenUprightWithUnscaledValues) {
    // Values exact in half floats and in RGBE.
    const int w = 3, h = 2;
    const std::vector<float> px = {0.5f, 0.25f, 2.0f, 1.0f, 1.0f, 1.0f, 4.0f, 2.0f, 1.0f,
                                   8.0f, 0.0f,  0.0f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 16.0f};
    RecordingRenderImage source(7, w, h, px);
    source.scale = 4.0f; // never applied to saved values
    const SavedFile files[] = {
        {"image.exr", FIF_EXR}, {"image.EXR", FIF_EXR}, {"image.Exr", FIF_EXR},
        {"image.hdr", FIF_HDR}, {"image.png", FIF_HDR}, {"image", FIF_HDR},
    };
    for (const auto& f : files) {
        const fs::path path = fs::path(TestDataFolder()).parent_path() / f.name;
        UltraLightImageProcessor buffer(7);
        ASSERT_TRUE(buffer.SaveFloatImage(&source, path.string())) << f.name;
        GetFreeImageModule();
        EXPECT_EQ(FreeImage_GetFileType(path.c_str(), 0), f.format) << f.name;
        FIBITMAP* loaded = FreeImage_Load(f.format, path.c_str(), 0);
        ASSERT_NE(loaded, nullptr) << f.name;
        ASSERT_EQ(FreeImage_GetImageType(loaded), FIT_RGBF) << f.name;
        ASSERT_EQ(FreeImage_GetWidth(loaded), unsigned(w));
        // FreeImage's scan line h - 1 - y is the picture's row y.
        for (int y = 0; y < h; ++y) {
            const auto* line = reinterpret_cast<const float*>(FreeImage_GetScanLine(loaded, h - 1 - y));
            for (int n = 0; n < w * 3; ++n) EXPECT_FLOAT_EQ(line[n], px[y * w * 3 + n]) << f.name << " row " << y;
        }
        FreeImage_Unload(loaded);
        fs::remove(path);
    }
}

TEST_F(ImageBuffer, SavingFallsBackToTheOwnFloatsAndFailsWithoutAny) {
    RecordingRenderImage source(7, 2, 2, Uniform(2, 2, 1.0f, 2.0f, 4.0f));
    UltraLightImageProcessor buffer(7);
    const std::string path = (fs::path(TestDataFolder()).parent_path() / "fallback.hdr").string();
    source.delivers = false;
    EXPECT_FALSE(buffer.SaveFloatImage(&source, path));
    // Once the copy was reloaded into the buffer's own floats, those are saved.
    source.delivers = true;
    wxImage image;
    ASSERT_TRUE(buffer.CaptureImage(&source, image, None()));
    source.delivers = false;
    ASSERT_TRUE(buffer.GetImage(&source, image, None()));
    EXPECT_TRUE(buffer.SaveFloatImage(&source, path));
    EXPECT_TRUE(fs::exists(path));
    // A folder that does not exist is a failed save, not a success.
    source.delivers = true;
    EXPECT_FALSE(buffer.SaveFloatImage(&source, (fs::path(TestDataFolder()) / "no" / "such.exr").string()));
}

namespace {

// Points the paths manager back at the run's data folder when the test ends,
// however it ends.
struct RunFoldersAfterwards {
    ~RunFoldersAfterwards() {
        const wxString data = TestDataFolder() + "/";
        PathsManager::Create(data, data, data, data);
    }
};

} // namespace

TEST_F(ImageBuffer, TheRawCopyLiesInTheUserDataFolder) {
    RecordingRenderImage source(7, 2, 2, Uniform(2, 2, 0.5f, 0.5f, 0.5f));
    UltraLightImageProcessor buffer(7);
    wxImage image;
    const fs::path home = std::getenv("HOME");
    RunFoldersAfterwards restore;
    // Until the helper has made the paths manager (only this test makes it
    // here), the folder the helper would give it: a relative XDG_DATA_HOME
    // does not count.
    if (!PathsManager::Get()) {
        const std::string data = std::getenv("XDG_DATA_HOME");
        setenv("XDG_DATA_HOME", "relative/data", 1);
        const bool captured = buffer.CaptureImage(&source, image, None());
        setenv("XDG_DATA_HOME", data.c_str(), 1);
        ASSERT_TRUE(captured);
        buffer.WaitForCopy();
        EXPECT_TRUE(fs::exists(home / ".local/share/Orvelle/tmp_rnder.tmp"));
        EXPECT_FALSE(fs::exists("relative/data/Orvelle/tmp_rnder.tmp"));
    }
    // Once made, the paths manager's user data folder, whatever the environment.
    const fs::path userData = home / "paths-user-data";
    fs::create_directories(userData);
    const wxString folder = userData.string() + "/";
    PathsManager::Create(folder, folder, folder, folder);
    ASSERT_TRUE(buffer.CaptureImage(&source, image, None()));
    buffer.WaitForCopy();
    EXPECT_TRUE(fs::exists(userData / "tmp_rnder.tmp"));
    EXPECT_FALSE(fs::exists(CopyFile()));
    // And the fallback reads it back from there.
    source.delivers = false;
    buffer.FreeBuffer();
    wxImage shown;
    EXPECT_TRUE(buffer.GetImage(&source, shown, None()));
}

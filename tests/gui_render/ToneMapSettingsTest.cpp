#include "IImageProcessing.h"
#include "ToneMapSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Answers distinct values and records the order in which it was asked.
class RecordingSettings : public orvelle::iface::IImageProcessing {
public:
    std::vector<std::string> calls;
    bool storedColour = true;

    int GetFilter() override { return Note("filter", 2); }
    void SetFilter(int) override {}
    float GetGamma() override { return Note("gamma", 1.8f); }
    void SetGamma(float) override {}
    float GetExposure() override { return Note("exposure", 1.2f); }
    void SetExposure(float) override {}
    float GetLight() override { return Note("light", 1.5f); }
    void SetLight(float) override {}
    float GetDark() override { return Note("dark", 0.7f); }
    void SetDark(float) override {}
    bool GetBloom() override { return Note("bloom", true); }
    void SetBloom(bool) override {}
    float GetBloomBright() override { return Note("blm_bright", 0.9f); }
    void SetBloomBright(float) override {}
    float GetBloomSharp() override { return Note("blm_sharp", 0.4f); }
    void SetBloomSharp(float) override {}
    float GetBloomSize() override { return Note("blm_size", 12.0f); }
    void SetBloomSize(float) override {}
    bool GetKelvin() override { return Note("kelvin", true); }
    void SetKelvin(bool) override {}
    float GetOrigTemp() override { return Note("orig_tmp", 5000.0f); }
    void SetOrigTemp(float) override {}
    float GetNewTemp() override { return Note("new_tmp", 7000.0f); }
    void SetNewTemp(float) override {}
    bool GetVignette() override { return Note("vignette", true); }
    void SetVignette(bool) override {}
    float GetVignetteHotspot() override { return Note("vig_htspt", 0.3f); }
    void SetVignetteHotspot(float) override {}
    float GetVignetteFalloff() override { return Note("vig_fall", 1.1f); }
    void SetVignetteFalloff(float) override {}
    float GetVignetteAlpha() override { return Note("vig_alpha", 0.6f); }
    void SetVignetteAlpha(float) override {}
    void GetVignetteColor(float* r, float* g, float* b) override {
        calls.push_back("vig_colour");
        // Unstored components are left alone.
        if (!storedColour) return;
        *r = 0.1f;
        *g = 0.2f;
        *b = 0.3f;
    }
    void SetVignetteColor(float, float, float) override {}

private:
    template <class T>
    T Note(const char* name, T value) {
        calls.push_back(name);
        return value;
    }
};

} // namespace

TEST(ToneMapSettings, CopiesEveryGetterInTheRecordsOrder) {
    RecordingSettings source;
    const ToneMapSettings s(&source);
    const std::vector<std::string> order = {"filter",     "exposure",  "gamma",    "light",      "dark",     "bloom",
                                            "blm_bright", "blm_sharp", "blm_size", "kelvin",     "orig_tmp", "new_tmp",
                                            "vignette",   "vig_htspt", "vig_fall", "vig_colour", "vig_alpha"};
    EXPECT_EQ(source.calls, order);
    EXPECT_EQ(s.filter, 2);
    EXPECT_EQ(s.exposure, 1.2f);
    EXPECT_EQ(s.gamma, 1.8f);
    EXPECT_EQ(s.light, 1.5f);
    EXPECT_EQ(s.dark, 0.7f);
    EXPECT_TRUE(s.bloom);
    EXPECT_EQ(s.blm_bright, 0.9f);
    EXPECT_EQ(s.blm_sharp, 0.4f);
    EXPECT_EQ(s.blm_size, 12.0f);
    EXPECT_TRUE(s.kelvin);
    EXPECT_EQ(s.orig_tmp, 5000.0f);
    EXPECT_EQ(s.new_tmp, 7000.0f);
    EXPECT_TRUE(s.vignette);
    EXPECT_EQ(s.vig_htspt, 0.3f);
    EXPECT_EQ(s.vig_fall, 1.1f);
    EXPECT_EQ(s.vig_r, 0.1f);
    EXPECT_EQ(s.vig_g, 0.2f);
    EXPECT_EQ(s.vig_b, 0.3f);
    EXPECT_EQ(s.vig_alpha, 0.6f);
}

TEST(ToneMapSettings, AnUnstoredVignetteColourIsBlackAndNoSourceIsNeutral) {
    RecordingSettings source;
    source.storedColour = false;
    const ToneMapSettings s(&source);
    EXPECT_EQ(s.vig_r, 0.0f);
    EXPECT_EQ(s.vig_g, 0.0f);
    EXPECT_EQ(s.vig_b, 0.0f);

    // The record the material preview uses.
    const ToneMapSettings neutral(nullptr);
    EXPECT_EQ(neutral.filter, 0);
    EXPECT_FALSE(neutral.bloom || neutral.kelvin || neutral.vignette);
    EXPECT_EQ(neutral.orig_tmp, 6500.0f);
    EXPECT_EQ(neutral.vig_alpha, 0.5f);
}

/*
 * Checks how ToneMapSettings fills itself from a settings source. A recording source answers every
 * getter with a distinct value and logs the name of each read. The first case compares the log
 * with a fixed read order and each field with the value its getter answered. The second case turns
 * off the stored vignette colour, which leaves the three colour fields at zero, and builds from a
 * null source, which leaves the defaults.
 */
#include "RecordingImageProcessing.h"
#include "ToneMapSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using orvelle::testkit::RecordingImageProcessing;
using orvelle::testkit::ToneMapValues;

// Distinct values, so that a getter copied into the wrong field shows.
ToneMapValues Distinct() {
    ToneMapValues v;
    // The fields are filled in an order that differs from the read order (gamma before exposure
    // here, after it in the log), so the check depends on the order of the reads, not the order
    // set here.
    v.filter = 2;
    v.gamma = 1.8f;
    v.exposure = 1.2f;
    v.light = 1.5f;
    v.dark = 0.7f;
    v.bloom = true;
    v.bloomBright = 0.9f;
    v.bloomSharp = 0.4f;
    v.bloomSize = 12.0f;
    v.kelvin = true;
    v.origTemp = 5000.0f;
    v.newTemp = 7000.0f;
    v.vignette = true;
    v.hotspot = 0.3f;
    v.falloff = 1.1f;
    v.alpha = 0.6f;
    v.red = 0.1f;
    v.green = 0.2f;
    v.blue = 0.3f;
    // With this true, the vig_colour read answers red, green and blue; the second test sets it to
    // false.
    v.storedColour = true;
    return v;
}

// Answers distinct values and records the order in which it was asked.
struct RecordingSettings {
    std::vector<std::string> calls;
    // Declared before source: members are built in order, and source is built from values and from
    // a lambda that appends to calls.
    ToneMapValues values = Distinct();
    RecordingImageProcessing source{values, [this](const std::string& call) {
                                        calls.push_back(call);
                                    }};
    // Set before any ToneMapSettings is built from source, so each getter call its constructor
    // makes is logged.
    RecordingSettings() { source.recordsReads = true; }
};

} // namespace

TEST(ToneMapSettings, CopiesEveryGetterInTheRecordsOrder) {
    RecordingSettings recording;
    const ToneMapSettings s(&recording.source);
    // The three colour channels come from one "vig_colour" read between vig_fall and vig_alpha, so
    // 17 reads fill 19 fields.
    const std::vector<std::string> order = {"filter",     "exposure",  "gamma",    "light",      "dark",     "bloom",
                                            "blm_bright", "blm_sharp", "blm_size", "kelvin",     "orig_tmp", "new_tmp",
                                            "vignette",   "vig_htspt", "vig_fall", "vig_colour", "vig_alpha"};
    EXPECT_EQ(recording.calls, order);
    // Each expected value differs from the others, so two fields whose getters are swapped fail
    // here.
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
    RecordingSettings recording;
    // Changed before the settings are built from source.
    recording.values.storedColour = false;
    const ToneMapSettings s(&recording.source);
    EXPECT_EQ(s.vig_r, 0.0f);
    EXPECT_EQ(s.vig_g, 0.0f);
    EXPECT_EQ(s.vig_b, 0.0f);

    // The record the material preview uses.
    const ToneMapSettings neutral(nullptr);
    // With no source, the effects are off, filter is 0, orig_tmp is 6500 and vig_alpha is 0.5.
    EXPECT_EQ(neutral.filter, 0);
    EXPECT_FALSE(neutral.bloom || neutral.kelvin || neutral.vignette);
    EXPECT_EQ(neutral.orig_tmp, 6500.0f);
    EXPECT_EQ(neutral.vig_alpha, 0.5f);
}

// The animation settings live on the model under "KT_Animation": defaults while absent,
// stored with their own Ruby kinds, and an unchanged value is never written.
#include "FrameManagerTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

using orvelle::ruby::rubyFrameManager;
using orvelle::testkit::Eval;

namespace {

// Adds a reader of the raw attribute, so tests see exactly what the manager wrote.
class FrameSettingsTest : public FrameManagerTest {
protected:
    // Answers Ruby's inspect of the stored value: "nil" when the key is absent, "12.5" or "2.0"
    // for a Float, "100" for an Integer. The key is spliced into Ruby source, so it must not hold
    // a quote.
    static std::string Stored(const std::string& key) {
        VALUE text = Eval("$model.get_attribute('KT_Animation', '" + key + "').inspect");
        return std::string(RSTRING_PTR(text), RSTRING_LEN(text));
    }
};

TEST_F(FrameSettingsTest, EachSettingHasItsDefaultItsKeyAndItsStoredKind) {
    // Each getter is widened to double, so one comparison covers float, int and bool settings.
    struct Case {
        const char* key;
        std::function<double(rubyFrameManager&)> get;
        std::function<void(rubyFrameManager&)> setDefault, set;
        double fallback, changed;
        const char* stored;
    } cases[] = {
        {"rate", [](auto& f) { return f.GetRate(); }, [](auto& f) { f.SetRate(30.0f); },
         [](auto& f) { f.SetRate(12.5f); }, 30.0, 12.5, "12.5"},
        {"start", [](auto& f) { return f.GetStart(); }, [](auto& f) { f.SetStart(0.0f); },
         [](auto& f) { f.SetStart(2.0f); }, 0.0, 2.0, "2.0"},
        {"end", [](auto& f) { return f.GetEnd(); }, [](auto& f) { f.SetEnd(0.0f); }, [](auto& f) { f.SetEnd(9.25f); },
         0.0, 9.25, "9.25"},
        {"frame_preset", [](auto& f) { return f.GetFramePreset(); }, [](auto& f) { f.SetFramePreset(0); },
         [](auto& f) { f.SetFramePreset(100); }, 0, 100, "100"},
        {"content", [](auto& f) { return f.GetContent(); }, [](auto& f) { f.SetContent(0); },
         [](auto& f) { f.SetContent(3); }, 0, 3, "3"},
        {"sp_roll", [](auto& f) { return f.GetSpRoll(); }, [](auto& f) { f.SetSpRoll(0); },
         [](auto& f) { f.SetSpRoll(15); }, 0, 15, "15"},
        {"light_cache", [](auto& f) { return f.GetLightCache(); }, [](auto& f) { f.SetLightCache(false); },
         [](auto& f) { f.SetLightCache(true); }, 0, 1, "1"},
        {"physics", [](auto& f) { return f.GetPhysics(); }, [](auto& f) { f.SetPhysics(false); },
         [](auto& f) { f.SetPhysics(true); }, 0, 1, "1"},
        {"physicsreplay", [](auto& f) { return f.GetPhysicsReplay(); }, [](auto& f) { f.SetPhysicsReplay(false); },
         [](auto& f) { f.SetPhysicsReplay(true); }, 0, 1, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // SetUp makes a new model for every test, so each key starts absent and the getter gives
        // its fallback.
        EXPECT_EQ(c.get(*frames_), c.fallback);
        c.setDefault(*frames_);
        // Setting the fallback while the key is absent writes nothing.
        EXPECT_EQ(Stored(c.key), "nil") << "the default is not written while the key is absent";
        c.set(*frames_);
        // Float setters store a Float ("2.0", not "2"); integer settings store an Integer; flags
        // store 1.
        EXPECT_EQ(Stored(c.key), c.stored);
        EXPECT_EQ(c.get(*frames_), c.changed);
    }
    // After the loop content is 3, which counts as animated; content 0 does not.
    EXPECT_TRUE(frames_->IsAnimated());
    frames_->SetContent(0);
    EXPECT_FALSE(frames_->IsAnimated());
    // The key now holds 3, so the fallback 0 differs from it and is written.
    EXPECT_EQ(Stored("content"), "0");
}

TEST_F(FrameSettingsTest, AnUnchangedValueIsNotWrittenAgain) {
    frames_->SetRate(24.0f);
    // A foreign writer's Integer that reads as the same rate stays as it is.
    Eval("$model.set_attribute('KT_Animation', 'rate', 24)");
    // The stored Integer 24 reads as rate 24, so nothing is written and the Integer stays.
    frames_->SetRate(24.0f);
    EXPECT_EQ(Stored("rate"), "24");
    frames_->SetRate(25.0f);
    // 25 differs from the stored value, so it is written as a Float.
    EXPECT_EQ(Stored("rate"), "25.0");
}

TEST_F(FrameSettingsTest, FlagsReadAnyPositiveIntegerAsOn) {
    struct Case {
        const char* value;
        bool on;
    } cases[] = {{"1", true}, {"2", true}, {"0", false}, {"-1", false}, {"'yes'", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // The value is spliced as Ruby source, so 'yes' arrives as a String, which reads as off
        // like 0 and -1.
        Eval(std::string("$model.set_attribute('KT_Animation', 'physics', ") + c.value + ")");
        EXPECT_EQ(frames_->GetPhysics(), c.on);
    }
}

TEST_F(FrameSettingsTest, NonFiniteTimesAndRatesAreIgnored) {
    frames_->SetRate(std::nanf(""));
    frames_->SetEnd(INFINITY);
    frames_->SetStart(-INFINITY);
    EXPECT_EQ(Stored("rate"), "nil");
    EXPECT_EQ(Stored("end"), "nil");
    EXPECT_EQ(Stored("start"), "nil");
    // Nothing was stored, so the rate still reads as the default 30.
    EXPECT_EQ(frames_->GetRate(), 30.0f);
}

TEST_F(FrameSettingsTest, TheFileNameIsCutToTheBufferAndAlwaysTerminated) {
    frames_->SetFilename(L"/renders/w\u00e4lk_");
    EXPECT_EQ(Eval("$model.get_attribute('KT_Animation', 'filename') == \"/renders/w\\u00e4lk_\""), Qtrue);
    wchar_t whole[64];
    frames_->GetFilename(whole, 64);
    EXPECT_EQ(std::wstring(whole), L"/renders/w\u00e4lk_");

    wchar_t cut[8];
    // Filled with '#' so that the terminator seen must come from GetFilename.
    std::fill(std::begin(cut), std::end(cut), L'#');
    frames_->GetFilename(cut, 8);
    // A buffer of 8 takes 7 characters plus the terminator.
    EXPECT_EQ(std::wstring(cut), L"/render") << "length - 1 characters and the terminator";

    wchar_t exact[16];
    // The name has 14 characters, so a buffer of 14 keeps 13 of them.
    frames_->GetFilename(exact, 14);
    EXPECT_EQ(std::wstring(exact), L"/renders/w\u00e4lk") << "a name as long as the buffer loses its last character";

    // A null name leaves the stored name unchanged.
    frames_->SetFilename(nullptr);
    frames_->GetFilename(whole, 64);
    EXPECT_EQ(std::wstring(whole), L"/renders/w\u00e4lk_");
}

TEST_F(FrameSettingsTest, CapabilitiesOfferEveryControlAndNoFrameBorder) {
    EXPECT_EQ(frames_->GetCapabilities(), 15);
}

} // namespace

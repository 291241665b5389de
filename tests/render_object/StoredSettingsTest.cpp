// Settings a model stores that no window could have set: sizes out of range, presets no
// file could be named by, values of the wrong kind. None reaches the engine as stored.
#include "RenderFixture.h"

#include "GuiEntry.h"
#include "IFrameManager.h"

#include <cmath>
#include <functional>

using namespace render_test;

namespace {

// Copies the render's current preset through a zero-filled buffer of 1024 wide characters, so the
// returned string stops at the first zero even if GetPreset writes less than the whole buffer.
std::wstring Preset(orvelle::Render* render) {
    wchar_t buffer[1024] = {};
    render->GetPreset(buffer, 1024);
    return buffer;
}

// Reads the raw model attribute through Ruby with to_s, so a stored number, NaN or list comes back
// as text. A test takes it before and after an action to show the model's value was not rewritten.
std::string StoredPreset() {
    return orvelle::ruby::RubyStringBytes(Eval("Sketchup.active_model.get_attribute('KT_Render', 'preset').to_s"));
}

// Counts only log-kind messages whose text begins with start. Tests clear messages just before the
// action they check, so a count of 1 means the line was said once for that action and 0 means not
// at all.
int LogLinesStarting(const std::wstring& start) {
    return static_cast<int>(std::count_if(messages.begin(), messages.end(), [&](const Message& m) {
        return m.kind == orvelle::iface::message_kind::kLog && m.text.starts_with(start);
    }));
}

// The log lines told outside a GUI entry's render messages, recorded as log messages.
class UnboundLines {
public:
    // Swaps in a reporter that appends each unbound text as a log message to messages, and keeps
    // the one it replaced. The destructor puts the old one back, so capture lasts exactly as long
    // as the instance.
    UnboundLines()
        : previous_(orvelle::SetUnboundReport([](const char* text) {
              messages.push_back({Wide(text), orvelle::iface::message_kind::kLog});
          })) {}
    ~UnboundLines() { orvelle::SetUnboundReport(previous_); }

private:
    // The reporter that was in place before construction; restored on destruction.
    orvelle::UnboundReport previous_;
};

// Stores width and height through Ruby and checks both the camera's reported size and the size
// handed to the engine. From the cases: 0 and negatives become 1, 200000 becomes 100000, and
// 2**40, which does not fit an int, falls back to the default width 500 while its height 300 is
// kept.
TEST_F(RenderObjectTest, StoredSizesReachTheEngineWithinTheSizesAPageCouldSet) {
    const struct {
        const char* width;
        const char* height;
        int usedWidth, usedHeight;
    } cases[] = {
        {"-1000000000", "-2147483648", 1, 1},
        {"0", "0", 1, 1},
        {"200000", "5", 100000, 5},
        // No int at all: the default, as for any value of the wrong kind.
        {"2**40", "300", 500, 300},
        {"640", "480", 640, 480},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.width) + " x " + c.height);
        Eval(std::string("m = Sketchup.active_model; m.set_attribute('KT_Cam', 'render_width', ") + c.width +
             "); m.set_attribute('KT_Cam', 'render_height', " + c.height + ")");
        // The camera is created after the attributes are written, so it reads this case's values.
        reference_pointer<orvelle::iface::ICamera> camera(render_->CreateCamera());
        EXPECT_EQ(camera->GetRenderWidth(), c.usedWidth) << "the size page shows the size used";
        EXPECT_EQ(camera->GetRenderHeight(), c.usedHeight);
        // Logging is restarted and messages cleared per case, so the check below looks only at
        // this case's export.
        orvelle::testkit::StartLog();
        messages.clear();
        render_->SetContent(0);
        // Sides past the engine's own limit are refused by it, in its words; none reaches it unbounded.
        render_->ExportScene(Wide(TempPath("sized.xml")).c_str(), 0, 1);
        // For the 640 by 480 case this is "640x480". The match needs a call that starts with
        // KSDK_SetActiveNthCamera( and ends with , "640x480").
        const std::string resolution = std::to_string(c.usedWidth) + 'x' + std::to_string(c.usedHeight);
        const std::vector<std::string> calls = orvelle::testkit::LoggedCalls();
        EXPECT_TRUE(std::any_of(calls.begin(), calls.end(),
                                [&](const std::string& call) {
                                    return call.starts_with("KSDK_SetActiveNthCamera(") &&
                                           call.ends_with(", \"" + resolution + "\")");
                                }))
            << "the engine renders " << resolution;
    }
}

// The model has one page, added here. Index 1 selects camera 1 silently. Indexes 2 and 2147483647
// are past the pages: they fall back to camera 0 and log once. Indexes -5 and 'two' fall back to
// camera 0 without a log line. In every case the stored value stays as written.
TEST_F(RenderObjectTest, AStoredPageTheModelDoesNotHaveRendersTheViewAndIsKept) {
    Eval("Sketchup.active_model.pages.add('One')");
    const struct {
        const char* stored;
        int camera;
        int told;
    } cases[] = {
        {"1", 1, 0}, {"2", 0, 1}, {"2147483647", 0, 1}, {"-5", 0, 0}, {"'two'", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        Eval(std::string("Sketchup.active_model.set_attribute('KT_Cam', 'alt_index', ") + c.stored + ")");
        // inspect keeps the kind visible, so a stored string and a stored number cannot compare
        // equal by accident.
        const std::string stored =
            orvelle::ruby::RubyStringBytes(Eval("Sketchup.active_model.get_attribute('KT_Cam', 'alt_index').inspect"));
        orvelle::testkit::StartLog();
        messages.clear();
        render_->SetContent(0);
        render_->ExportScene(Wide(TempPath("paged.xml")).c_str(), 0, 1);
        const std::vector<std::string> calls = orvelle::testkit::LoggedCalls();
        EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [&](const std::string& call) {
            // Only the first argument, the camera index, is checked here. The resolution is the
            // previous test's concern.
            return call.starts_with("KSDK_SetActiveNthCamera(" + std::to_string(c.camera) + ", ");
        }));
        // Counts the warning that names a page the model does not have. The expected value comes
        // from the case table.
        EXPECT_EQ(LogLinesStarting(L"The stored setting KT_Cam/alt_index names page "), c.told);
        EXPECT_EQ(
            orvelle::ruby::RubyStringBytes(Eval("Sketchup.active_model.get_attribute('KT_Cam', 'alt_index').inspect")),
            stored);
    }
}

TEST_F(RenderObjectTest, AStoredPresetNoFileCouldHaveIsLeftInTheModelAndTheDefaultUsed) {
    const std::wstring fallback = Wide(orvelle::RenderSettings::kDefaultPreset);
    // The default preset as a full path under the plugin directory, used below to set the preset
    // the way the render window does.
    const std::wstring fallbackFile = Wide(ORVELLE_PLUGIN_DIR "/") + fallback;
    const struct {
        const char* name;
        std::string stored; // Ruby expression
    } cases[] = {
        {"ten thousand characters", "'x' * 10000 + '.xml'"},
        {"a control character", "\"RenderSettings/\\u0001.xml\""},
        {"a line break", "\"RenderSettings/Express\\n.xml\""},
        {"a number", "42"},
        {"not a number", "Float::NAN"},
        {"a list", "['RenderSettings/Express/1) Easy/02. Low.xml']"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Eval("Sketchup.active_model.set_attribute('KT_Render', 'preset', " + c.stored + ")");
        const std::string stored = StoredPreset();
        messages.clear();
        // A new context per case makes the render read the stored preset again at construction.
        reference_pointer<orvelle::Context> fresh(new orvelle::Context(app_, Eval("Sketchup.active_model"), 8, app_));
        auto* render = dynamic_cast<orvelle::Render*>(fresh->GetRender());
        ASSERT_NE(render, nullptr);
        // Reading twice, together with the count below, shows the fallback is stable and the
        // warning is said once rather than on every read.
        EXPECT_EQ(Preset(render), fallback);
        EXPECT_EQ(Preset(render), fallback);
        EXPECT_EQ(render->Settings().PresetFile(),
                  ORVELLE_PLUGIN_DIR "/" + std::string(orvelle::RenderSettings::kDefaultPreset));
        EXPECT_EQ(LogLinesStarting(L"The render preset stored in this model"), 1) << "said once";
        // The render window stores back what it was given, resolved, and selects it.
        render->SetPreset(fallbackFile.c_str());
        render->SetPreset(fallback.c_str());
        EXPECT_EQ(StoredPreset(), stored) << "the model keeps its value";
        // A preset the user chooses replaces it.
        const std::wstring chosen = Wide(ORVELLE_PLUGIN_DIR "/RenderSettings/Express/1) Easy/01. Very Low.xml");
        // A different preset chosen by the user is taken as given and read back unchanged.
        render->SetPreset(chosen.c_str());
        EXPECT_EQ(Preset(render), chosen);
    }
}

TEST_F(RenderObjectTest, AStoredValueOfTheWrongKindReadsAsTheDefaultAndTheLogNamesTheSetting) {
    const struct {
        const char* dictionary;
        const char* key;
        const char* stored;
        // Called twice per case. In the height case, each call creates a fresh camera from the
        // stored attribute.
        std::function<double()> read;
        double fallback;
    } cases[] = {
        {"KT_Cam", "render_height", "'tall'",
         [this] {
             reference_pointer<orvelle::iface::ICamera> camera(render_->CreateCamera());
             return camera->GetRenderHeight();
         },
         500},
        {"KT_Animation", "rate", "Float::NAN", [this] { return render_->GetFrameManager()->GetRate(); }, 30},
        {"KT_Animation", "start", "Float::INFINITY", [this] { return render_->GetFrameManager()->GetStart(); }, 0},
        {"KT_Animation", "end", "-Float::INFINITY", [this] { return render_->GetFrameManager()->GetEnd(); }, 0},
        {"KT_Render", "export", "[1, 2]", [this] { return render_->GetExport(); }, 1},
        // Modes past the ones a window offers.
        {"KT_Render", "content", "9", [this] { return render_->GetContent(); }, 0},
        {"KT_Animation", "content", "-1", [this] { return render_->GetFrameManager()->GetContent(); }, 0},
    };
    // Active for the whole loop, so warnings raised outside a GUI entry are counted by
    // LogLinesStarting.
    const UnboundLines lines;
    for (const auto& c : cases) {
        const std::string setting = std::string(c.dictionary) + "/" + c.key;
        SCOPED_TRACE(setting);
        Eval(std::string("Sketchup.active_model.set_attribute('") + c.dictionary + "', '" + c.key + "', " + c.stored +
             ")");
        messages.clear();
        // The second read must return the same default, and the count below must still be 1: the
        // setting is named once, not once per read.
        EXPECT_EQ(c.read(), c.fallback);
        EXPECT_EQ(c.read(), c.fallback);
        // The trailing space in the prefix stops a longer setting name that starts with the same
        // text from being counted.
        EXPECT_EQ(LogLinesStarting(L"The stored setting " + Wide(setting) + L" "), 1);
    }
}

} // namespace

// What the render object tells the GUI when a step of a build or an export fails, what
// an exported scene refers to, and that it never reaches a render listener the GUI
// lent it for a render that has ended.
#include "RenderFixture.h"

#include "FullDisk.h"
#include "NullUIHelper.h"
#include "RenderOperation.h"

#include <fstream>
#include <sstream>

using namespace render_test;

namespace {

std::string FileText(const std::filesystem::path& file) {
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    return text.str();
}

TEST_F(RenderObjectTest, AFailedStepIsNamedAndTheGeometryMessageMeansTheGeometry) {
    Eval(
        "m = Sketchup.active_model; "
        "m.entities.add_face([-300, 0, -300], [300, 0, -300], [300, 0, 300], [-300, 0, 300])");
    const std::string missing = TempPath("no such folder") + "/Gone preset.xml";
    const std::string declaring = TempPath("Declaring preset.xml");
    std::ofstream(declaring) << "<?xml version=\"1.0\"?>\n<!DOCTYPE RenderSettings [<!ENTITY a \"b\">]>\n"
                                "<RenderSettings Format=\"KerkytheaEcho 1\"/>\n";
    struct Case {
        const char* name;
        std::string preset;
        const char* failingCall; // made to fail once, or null
        std::wstring error;      // the one error reported, empty for none
    } cases[] = {
        {"a missing preset", missing, nullptr,
         L"The render preset \"" + Wide(missing) + L"\" could not be opened: the engine's own settings are used."},
        {"a preset whose document type the engine refuses", declaring, nullptr,
         L"The render preset \"" + Wide(declaring) +
             L"\" could not be opened (entities, attribute defaults or other markup declared in its document type, "
             L"at line 2): the engine's own settings are used."},
        {"cameras the engine refuses", "", "KSDK_AddPinholeCamera",
         L"The cameras could not be written to the engine scene."},
        {"nothing wrong", "", nullptr, L""},
    };
    render_->SetExport(0);
    const std::string path = TempPath("reports.xml");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        render_->SetPreset(
            Wide(c.preset.empty() ? "RenderSettings/Express/1) Easy/01. Very Low.xml" : c.preset).c_str());
        render_->SetContent(0);
        messages.clear();
        orvelle::testkit::StartLog();
        if (c.failingCall) orvelle::testkit::FailCall(c.failingCall, 1);
        std::filesystem::remove(path);
        // A scene short of a step is not saved: it would replace a whole one.
        EXPECT_EQ(render_->ExportScene(Wide(path).c_str(), 0, 1), c.error.empty());
        EXPECT_EQ(std::filesystem::exists(path), c.error.empty());
        std::vector<std::wstring> errors;
        for (const Message& m : messages)
            if (m.kind == 3) errors.push_back(m.text);
        if (c.error.empty()) {
            EXPECT_TRUE(errors.empty());
            EXPECT_TRUE(HasMessageStarting(L"Geometry Processing Time: ", 1));
        } else {
            ASSERT_EQ(errors.size(), 1u) << "one message for the export";
            const std::wstring& text = errors.front();
            EXPECT_TRUE(text.starts_with(c.error + L"\n")) << "the step says what failed first";
            EXPECT_TRUE(text.ends_with(L"\nExport scene failed.  The scene had errors, so it was not saved."));
            EXPECT_TRUE(HasMessage(L"Processing had errors", 1));
        }
    }
    std::filesystem::remove(path);
}

// A build whose step failed, with or without the geometry.
class FailingBuild : public orvelle::RenderOperation {
public:
    FailingBuild(orvelle::BuildTarget& target, bool geometry)
        : RenderOperation(target, false, 0, 1), geometry_(geometry) {}
    bool Build() override {
        geometryFailed_ = geometry_;
        return false;
    }

private:
    bool geometry_;
};

TEST_F(RenderObjectTest, OnlyAFailedGeometryIsReportedAsTheGeometrys) {
    for (const bool geometry : {true, false}) {
        SCOPED_TRACE(geometry ? "the geometry failed" : "another step failed");
        messages.clear();
        reference_pointer<orvelle::RenderOperation> operation(new FailingBuild(render_->Builder(), geometry));
        EXPECT_FALSE(operation->BuildTimed());
        EXPECT_EQ(HasMessage(L"Geometry export to Orvelle failed.", 3), geometry);
        EXPECT_FALSE(HasMessageStarting(L"Geometry Processing Time: ", 1));
    }
}

TEST_F(RenderObjectTest, AFailedSceneExportSaysWhatFailed) {
    const std::filesystem::path folder = TempPath("export folder");
    std::filesystem::create_directories(folder / "a folder named like the scene.xml");
    struct Case {
        const char* name;
        std::filesystem::path target;
        std::wstring error;
    } cases[] = {
        {"a folder that does not exist", folder / "missing" / "scene.xml",
         L"Export scene failed.  The folder \"" + (folder / "missing").wstring() + L"\" does not exist."},
        {"a target the engine cannot write", folder / "a folder named like the scene.xml",
         L"Export scene failed.  The scene could not be written to \"" +
             (folder / "a folder named like the scene.xml").wstring() + L"\" (Is a directory)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        EXPECT_FALSE(render_->ExportScene(c.target.wstring().c_str(), 0, 1));
        EXPECT_TRUE(HasMessage(c.error, 3));
    }
    std::filesystem::remove_all(folder);
}

// An export over an earlier one on a full disk: the earlier scene stays byte
// for byte, nothing of the new one is left, and the message names the file
// and the reason.
TEST_F(RenderObjectTest, AnExportTheDiskRefusesKeepsTheEarlierSceneAndSaysWhy) {
    const std::filesystem::path folder = TempPath("full disk export");
    std::filesystem::create_directories(folder);
    const std::filesystem::path scene = folder / "scene.xml";
    ASSERT_TRUE(render_->ExportScene(scene.wstring().c_str(), 0, 1));
    auto bytes = [&] {
        std::ifstream in(scene, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string earlier = bytes();
    messages.clear();
    bool exported = true;
    {
        orvelle::testkit::FullDisk full(64);
        exported = render_->ExportScene(scene.wstring().c_str(), 0, 1);
    }
    EXPECT_FALSE(exported);
    EXPECT_TRUE(HasMessage(
        L"Export scene failed.  The scene could not be written to \"" + scene.wstring() + L"\" (File too large).", 3));
    EXPECT_EQ(bytes(), earlier);
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) entries += entry.exists() ? 1 : 0;
    EXPECT_EQ(entries, 1) << "no partial file is left";
    std::filesystem::remove_all(folder);
}

// Copies files as the GUI's helper does.
class CopyingHelper : public orvelle::testkit::NullUIHelper {
public:
    bool CopyFile(const wchar_t* source, const wchar_t* destination) override {
        std::error_code error;
        return std::filesystem::copy_file(std::filesystem::path(source), std::filesystem::path(destination),
                                          std::filesystem::copy_options::overwrite_existing, error);
    }
};

orvelle::iface::IUIHelper* lentHelper = nullptr;
orvelle::iface::IUIHelper* LendHelper() {
    return lentHelper;
}

// A floor and a spot light whose IES profile, fixture.ies, lies in its own folder
// `source`, away from the folder `target` a scene is exported into (both made here).
void AddSpotWithProfileElsewhere(const std::filesystem::path& source, const std::filesystem::path& target) {
    std::filesystem::create_directories(source);
    std::filesystem::create_directories(target);
    std::filesystem::copy_file(ORVELLE_SOURCE_DIR "/tests/lights/fixtures/half.ies", source / "fixture.ies",
                               std::filesystem::copy_options::overwrite_existing);
    Eval(
        "m = Sketchup.active_model; "
        "m.entities.add_face([-300, 0, -300], [300, 0, -300], [300, 0, 300], [-300, 0, 300]); "
        "spot = m.definitions.add('Fixture'); spot.set_attribute('Kerkythea', 'Light_GUID', 7); "
        "spot.set_attribute('KT_Light', 'ies', '" +
        (source / "fixture.ies").string() +
        "'); spot.entities.add_line([0, 0, 0], [1, 0, 0]); "
        "m.entities.add_instance(spot, Geom::Transformation.new([0, -100, 0]))");
}

TEST_F(RenderObjectTest, AnExportedSceneRefersToTheCopyOfItsIesProfile) {
    const std::filesystem::path source = TempPath("profiles"), target = TempPath("exported with profile");
    AddSpotWithProfileElsewhere(source, target);
    reference_pointer<CopyingHelper> helper(new CopyingHelper);
    lentHelper = helper.get();
    app_->GetGuiInterop()->GetUIHelperObject = &LendHelper;

    const std::filesystem::path scene = target / "scene.xml";
    ASSERT_TRUE(render_->ExportScene(scene.wstring().c_str(), 2, 1));
    EXPECT_TRUE(std::filesystem::exists(target / "fixture.ies"));
    const std::string text = FileText(scene);
    EXPECT_NE(text.find("Value=\"fixture.ies\""), std::string::npos) << "the saved scene names the copy";
    EXPECT_EQ(text.find(source.string()), std::string::npos) << "and not the original";

    app_->GetGuiInterop()->GetUIHelperObject = nullptr;
    lentHelper = nullptr;
    std::filesystem::remove_all(source);
    std::filesystem::remove_all(target);
}

// A helper whose every copy fails, as on a full disk.
class RefusingHelper : public orvelle::testkit::NullUIHelper {
public:
    bool CopyFile(const wchar_t*, const wchar_t*) override { return false; }
};

// The scene would name a profile that is not beside it: the earlier scene stays, and the
// user is told which file could not be copied.
TEST_F(RenderObjectTest, AnExportWhoseFilesCannotBeCopiedKeepsTheEarlierSceneAndSaysWhich) {
    const std::filesystem::path source = TempPath("profiles to copy"), target = TempPath("export without copies");
    AddSpotWithProfileElsewhere(source, target);
    const std::filesystem::path scene = target / "scene.xml";
    ASSERT_TRUE(render_->ExportScene(scene.wstring().c_str(), 0, 1));
    const std::string earlier = FileText(scene);
    reference_pointer<RefusingHelper> helper(new RefusingHelper);
    lentHelper = helper.get();
    app_->GetGuiInterop()->GetUIHelperObject = &LendHelper;
    messages.clear();

    EXPECT_FALSE(render_->ExportScene(scene.wstring().c_str(), 2, 1));
    EXPECT_TRUE(HasMessage(L"Export scene failed.  1 file could not be copied beside the scene (" +
                               (target / "fixture.ies").wstring() + L"), so it was not saved.",
                           3));
    EXPECT_EQ(FileText(scene), earlier);

    app_->GetGuiInterop()->GetUIHelperObject = nullptr;
    lentHelper = nullptr;
    std::filesystem::remove_all(source);
    std::filesystem::remove_all(target);
}

// The host quits: the GUI goes first with the listener it lent for a render, then the
// model's render object. Nothing may reach the listener after the render has ended
// (run under AddressSanitizer, a use after the free is a failure).
TEST_F(RenderObjectTest, TheListenerIsHeldOnlyWhileItsRenderRuns) {
    auto* listener = new RecordingProcess;
    ASSERT_TRUE(StartRender(*listener));
    EXPECT_TRUE(render_->IsActive() || listener->Calls().size() == 2);
    ASSERT_TRUE(Eventually([&] { return listener->Calls().size() == 2; }));
    ASSERT_TRUE(Eventually([&] { return !render_->IsActive(); })) << "the loan ends with the render";
    delete listener; // the GUI is gone

    EXPECT_FALSE(render_->IsActive());
    const std::string path = TempPath("after the gui.xml");
    EXPECT_TRUE(render_->ExportScene(Wide(path).c_str(), 0, 1));
    std::filesystem::remove(path);
    context_.Release(); // the model's render object goes
    render_ = nullptr;
}

} // namespace

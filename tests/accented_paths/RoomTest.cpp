// The sample room kept in a folder whose names hold accented letters, spaces and quotes, rendered through the render
// window with a preset of that folder: a texture of the model and one chosen for a channel, both in that folder, reach
// the picture; the picture is saved there by hand and by the automatic save, and the scene is exported there with its
// textures.
#include "AddOnInRoom.h"
#include "EmbeddedRuby.h"
#include "SampleRoom.h"
#include "ToolkitEnvironment.h"

#include "Context.h"
#include "EngineTestSupport.h"
#include "GuiExports.h"
#include "GuiInterop.h"
#include "IChannel.h"
#include "IRender.h"
#include "ISceneIterator.h"
#include "ITemplateMaterial.h"
#include "OptionsManager.h"
#include "OrvelleApp.h"
#include "PathsManager.h"
#include "RenderManager.h"
#include "RenderNumbers.h"
#include "RenderOnyx.h"
#include "ResourceCollection.h"
#include "ScreenSaver.h"
#include "SmartRubyPointer.h"
#include "DialogAnswers.h"
#include "EventPump.h"
#include "TemporaryFolder.h"
#include "RenderToIdle.h"
#include "TestWait.h"
#include "ovOnyxButton.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/statusbr.h>

#include <filesystem>
#include <string>

using namespace orvelle::testkit;

namespace {

constexpr int kWidth = 160, kHeight = 120;

const auto* toolkit = testing::AddGlobalTestEnvironment(new ToolkitEnvironment({.log = ToolkitSetup::Log::recorded}));

std::string Utf8(const wxString& text) {
    return text.utf8_string();
}

// A picture of one colour saved as PNG.
void SavePicture(const wxString& file, unsigned char red, unsigned char green, unsigned char blue) {
    wxImage image(4, 4);
    image.SetRGB(wxRect(0, 0, 4, 4), red, green, blue);
    ASSERT_TRUE(image.SaveFile(file, wxBITMAP_TYPE_PNG)) << Utf8(file);
}

// Pixels of the picture in the file whose hue is mostly the given channel's.
int PixelsOfHue(const wxString& file, int channel) {
    wxImage image(file);
    if (!image.IsOk()) return -1;
    int count = 0;
    for (int i = 0; i < image.GetWidth() * image.GetHeight(); ++i) {
        const unsigned char* p = image.GetData() + 3 * i;
        const int others = std::max(p[(channel + 1) % 3], p[(channel + 2) % 3]);
        count += p[channel] > 40 && p[channel] > 2 * others ? 1 : 0;
    }
    return count;
}

class AccentedRoom : public testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(StartEngine());
        const std::filesystem::path project = folder / "am\u00e9lie" / "Projets" / "Maison d'\u00e9t\u00e9";
        std::filesystem::create_directories(project / "temp");
        dir = wxString::FromUTF8(project.string());
        PathsManager::Create(wxString(ORVELLE_PLUGIN_DIR) + "/", dir + "/", dir + "/", dir + "/temp/");
        OptionsManager::Get().SetDefaults(ORVELLE_PLUGIN_DIR, "");
        orvelle::ResourceCollection::Instance()->SetTempFolder((dir + "/temp").ToStdWstring());
        SavePicture(dir + "/bois clair.png", 20, 220, 20);
        SavePicture(dir + L"/pierre_fa\u00e7ade.png", 20, 20, 220);
        // The model's own texture on one box, a plain material on the other; both in front of the camera.
        // Ruby's own escapes: the names are the UTF-8 texts the host gives, whatever the bytes of this source.
        rb_gv_set("$dir", SmartRubyPointer::NewString(Utf8(dir)));
        orvelle::testkit::OpenSampleRoom();
        Eval(
            "model = Sketchup.active_model; wood = model.materials.add(\"Bois clair \\u00ab \\u00e9t\\u00e9 "
            "\\u00bb\"); "
            "wood.texture = File.join($dir, 'bois clair.png'); "
            "stone = model.materials.add(\"Pierre fa\\u00e7ade\"); stone.color = [200, 200, 200]; "
            "a = model.entities.add_group; a.material = wood; SampleRoom.box(a.entities, 160, 138, 30, 30, 24, 30); "
            "b = model.entities.add_group; b.material = stone; SampleRoom.box(b.entities, 200, 138, 30, 30, 24, 30)");
        ASSERT_TRUE(addOn.Open("$window_owner"));
        // The GUI library's helper copies the textures of an export; the render's reports reach its log.
        addOn.app->GetGuiInterop()->GetUIHelperObject = &GetUIHelperObject;
        addOn.app->GetGuiInterop()->SendRenderMessage = &SendRenderMessage;
        addOn.app->GetGuiInterop()->SendRenderText = &SendRenderText;
        render = addOn.render;
        // A preset of the user's own, in a folder of the project.
        preset = project / "Pr\u00e9r\u00e9glages d'\u00e9t\u00e9" / "Tr\u00e8s rapide.xml";
        std::filesystem::create_directories(preset.parent_path());
        std::filesystem::copy_file(ORVELLE_PLUGIN_DIR "/RenderSettings/Express/1) Easy/01. Very Low.xml", preset);
        render->SetPreset(wxString::FromUTF8(preset.string()).wc_str());
        orvelle::testkit::SetRenderSize(render, kWidth, kHeight);
    }
    void TearDown() override {
        OptionsManager::Get().SaveMethod = 0;
        // The GUI saves its stores into the folder of the test, before it goes.
        KillGui();
        Turn();
    }

    const TemporaryFolder folder{"ov_accented_room"};
    wxString dir;
    std::filesystem::path preset;
    orvelle::testkit::AddOnInRoom addOn;
    orvelle::iface::IRender* render = nullptr;
};

TEST_F(AccentedRoom, TexturesInTheFolderRenderAndThePictureAndSceneAreSavedThere) {
    // The user picks a texture of the folder for the stone's diffuse channel in the material editor.
    {
        reference_pointer<orvelle::iface::ITemplateMaterial> stone(
            render->GetSceneIterator()->FindMaterial(L"Pierre fa\u00e7ade"));
        ASSERT_TRUE(stone);
        orvelle::iface::IChannel* diffuse = stone->GetChannel(orvelle::iface::ChannelDiffuse);
        ASSERT_NE(diffuse, nullptr);
        diffuse->SetDataType(orvelle::iface::DataTextured);
        diffuse->SetTexture((dir + L"/pierre_fa\u00e7ade.png").wc_str());
        EXPECT_EQ(diffuse->GetTextureString(), (dir + L"/pierre_fa\u00e7ade.png").ToStdWstring());
    }
    const wxString automatic = dir + L"/rendu auto d'\u00e9t\u00e9.png";
    OptionsManager::Get().SaveMethod = 1; // at the end of the render, to the file named at the start
    DialogAnswers dialogs;
    dialogs.File(automatic);

    auto* window = new RenderOnyx(nullptr, wxPoint(20, 20), wxSize(900, 600));
    window->Show();
    window->SetRender(render, addOn.context.get());
    ASSERT_TRUE(StartAndWaitUntilIdle(*window)) << "the render ends";
    const wxString status = window->GetStatusLine()->GetStatusText(2);
    EXPECT_TRUE(status.StartsWith("Complete!")) << Utf8(status);
    EXPECT_FALSE(status.Contains("could not")) << Utf8(status);
    EXPECT_TRUE(
        Logged(wxString::Format("Render Started %dx%d %s", kWidth, kHeight, wxString::FromUTF8(preset.string()))))
        << "the render takes the preset of the folder";
    for (const wxString& line : LogLines()) EXPECT_FALSE(line.Contains("could not")) << Utf8(line);

    const wxString png = dir + L"/rendu d'\u00e9t\u00e9 \u00ab final \u00bb.png";
    const wxString exr = dir + L"/rendu d'\u00e9t\u00e9.exr";
    for (const wxString& file : {png, exr}) {
        dialogs.File(file);
        window->GetSaveButton()->Click();
    }
    const wxString scene = dir + L"/Export d'\u00e9t\u00e9/sc\u00e8ne.xml";
    ASSERT_TRUE(wxFileName::Mkdir(wxFileName(scene).GetPath()));
    dialogs.File(scene);
    dialogs.Button(wxID_YES); // the texture images as well
    window->GetExportButton()->Click();
    Turns(5);
    EXPECT_TRUE(dialogs.AllUsed());
    EXPECT_EQ(window->GetStatusLine()->GetStatusText(1), "Export Complete...");

    for (const wxString& picture : {automatic, png}) {
        SCOPED_TRACE(Utf8(picture));
        EXPECT_GT(PixelsOfHue(picture, 1), 100) << "the model's texture shows green";
        EXPECT_GT(PixelsOfHue(picture, 2), 100) << "the channel's texture shows blue";
    }
    EXPECT_TRUE(wxFileName::FileExists(exr));
    for (const char* copied : {"sc\u00e8ne.xml", "bois clair.png", "pierre_fa\u00e7ade.png"})
        EXPECT_TRUE(wxFileName::FileExists(wxFileName(scene).GetPath() + "/" + wxString::FromUTF8(copied))) << copied;

    SaveScreen(window, "render_window_accented_room");
    window->SetRender(nullptr, nullptr);
    window->Destroy();
    Turn();
}

} // namespace

// A library material chosen on the material editor's library tab, seen in the
// render window: the real extension builds the sample room for the engine
// stand-in, whose scene takes the library material's values, and the walls that
// wear it render in its colour.
#include "AddOnInRoom.h"
#include "EmbeddedRuby.h"
#include "SampleRoom.h"
#include "EventPump.h"
#include "ToolkitEnvironment.h"

#include "Context.h"
#include "DisplayImage.h"
#include "EngineLibrary.h"
#include "EngineTestSupport.h"
#include "ImageCanvas.h"
#include "IPreviewRender.h"
#include "IRender.h"
#include "ISceneIterator.h"
#include "ITemplateMaterial.h"
#include "MaterialOnyx.h"
#include "MaterialTemplateManager.h"
#include "OptionsManager.h"
#include "OrvelleApp.h"
#include "PathsManager.h"
#include "RenderManager.h"
#include "RenderOnyx.h"
#include "ResourceCollection.h"
#include "ScreenSaver.h"
#include "ScrolledImageList.h"
#include "StartedContext.h"
#include "TemporaryFolder.h"
#include "UIHelper.h"
#include "ovLibraryIconic.h"
#include "ovLibraryPage.h"
#include "ovMaterialPreview.h"
#include "ovOnyxButton.h"
#include "theaLibrary.h"
#include "RenderToIdle.h"
#include "TestWait.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/aui/auibook.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/stattext.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

using namespace orvelle::testkit;

using orvelle::testkit::Eval;

namespace {

constexpr int kWidth = 320, kHeight = 240;

const auto* toolkit = testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

void Turn() {
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();
}

// Start pressed, the host's loop run until the render ends; the shown picture.
wxImage RenderInWindow(RenderOnyx* window) {
    window->GetStartButton()->Click();
    EXPECT_NE(window->GetRenderManager()->GetState(), RenderManager::Idle) << "the render started";
    EXPECT_TRUE(orvelle::testkit::WaitUntilRenderIdle(*window->GetRenderManager())) << "the render ends";
    wxImage shown;
    EXPECT_TRUE(window->GetImageView()->GetImage(shown));
    return shown;
}

// The editor's preview of the material it holds, once the preview that ran
// before has stopped and its own render has ended.
wxImage FinishedPreview(ovMaterialPreview* preview) {
    EXPECT_TRUE(orvelle::testkit::WaitUntil([&] { return !preview->IsWaitingToStart() && !preview->IsPolling(); }, Turn,
                                            std::chrono::milliseconds(5)))
        << "the preview render ends";
    const wxBitmap* bitmap = preview->GetCanvas()->GetBitmap();
    return bitmap && bitmap->IsOk() ? bitmap->ConvertToImage() : wxImage();
}

struct Mean {
    double r = 0, g = 0, b = 0;
    int count = 0;
};

// The walls' pixels: the plaster renders a light, nearly grey colour that
// nothing else in the room has.
std::vector<bool> WallPixels(const wxImage& image) {
    std::vector<bool> wall(static_cast<std::size_t>(image.GetWidth() * image.GetHeight()));
    for (std::size_t i = 0; i < wall.size(); ++i) {
        const unsigned char* p = image.GetData() + 3 * i;
        const int low = std::min({p[0], p[1], p[2]}), high = std::max({p[0], p[1], p[2]});
        wall[i] = low > 110 && high - low < 30;
    }
    return wall;
}

// The middle of a preview picture, where its object stands.
std::vector<bool> Middle(const wxImage& image) {
    const int w = image.GetWidth(), h = image.GetHeight();
    std::vector<bool> middle(static_cast<std::size_t>(w * h));
    for (int y = h * 3 / 8; y < h * 5 / 8; ++y)
        for (int x = w * 3 / 8; x < w * 5 / 8; ++x) middle[static_cast<std::size_t>(y * w + x)] = true;
    return middle;
}

Mean MeanOver(const wxImage& image, const std::vector<bool>& mask) {
    Mean mean;
    for (std::size_t i = 0; i < mask.size(); ++i) {
        if (!mask[i]) continue;
        const unsigned char* p = image.GetData() + 3 * i;
        mean.r += p[0];
        mean.g += p[1];
        mean.b += p[2];
        ++mean.count;
    }
    if (mean.count) {
        mean.r /= mean.count;
        mean.g /= mean.count;
        mean.b /= mean.count;
    }
    return mean;
}

// The diffuse colours of the engine scene's materials, by the name of the model
// wearing them (the room's material's name).
std::map<std::string, std::array<float, 3>> EngineDiffuse() {
    const orvelle::thea::EngineTable& engine = orvelle::thea::Engine();
    std::map<std::string, std::array<float, 3>> colours;
    for (int m = 0; m < engine.GetModels(); ++m) {
        const std::string material = orvelle::thea::EngineString(engine.GetModelMaterialIdentifier(m));
        std::array<float, 3> rgb{-1, -1, -1};
        if (engine.GetRGBParameter((material + "/Diffuse/Constant Texture/Color").c_str(), rgb.data()))
            colours.emplace(orvelle::thea::EngineString(engine.GetModelName(m)), rgb);
    }
    return colours;
}

class LibraryRenderTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(orvelle::testkit::StartEngine());
        const wxString data = wxString(folder.Path().string()) + "/";
        PathsManager::Create(wxString(ORVELLE_PLUGIN_DIR) + "/", data, data, data);
        OptionsManager::Get().SetDefaults(ORVELLE_PLUGIN_DIR, "");
        OptionsManager::Get().PreviewSelect = 0;
        MaterialTemplateManager::Forget();
        orvelle::ResourceCollection::Instance()->SetTempFolder(data.ToStdWstring());
        orvelle::testkit::OpenSampleRoom();
        orvelle::OrvelleApp* app =
            orvelle::testkit::AddOn("$library_render_owner", orvelle::testkit::Application::Kept);
        ASSERT_NE(app, nullptr);
        context = new StartedContext(app, Eval("Sketchup.active_model"), 9, app);
        render = context->GetRender();
        orvelle::testkit::RenderSmall(render, kWidth, kHeight);
    }
    void TearDown() override {
        if (editor) {
            editor->SetMaterial(nullptr, nullptr);
            editor->Destroy();
        }
        if (window) {
            window->SetRender(nullptr, nullptr);
            window->Destroy();
        }
        Turns(20);
        if (context) context->GetRender()->GetPreviewRender()->StopAndWait();
        context.Release();
    }

    const orvelle::testkit::TemporaryFolder folder{"ov_library_render"};
    reference_pointer<StartedContext> context;
    orvelle::iface::IRender* render = nullptr;
    RenderOnyx* window = nullptr;
    MaterialOnyx* editor = nullptr;
};

TEST_F(LibraryRenderTest, AWallMadeALibraryPaintRendersInItsColourAndTheEngineSceneHoldsIt) {
    window = new RenderOnyx(nullptr, wxPoint(20, 20), wxSize(700, 500));
    window->Show();
    window->SetRender(render, context.get());
    const wxImage before = RenderInWindow(window);
    ASSERT_TRUE(before.IsOk());
    ASSERT_EQ(before.GetWidth(), kWidth);
    const std::vector<bool> walls = WallPixels(before);
    const Mean grey = MeanOver(before, walls);
    ASSERT_GT(grey.count, kWidth * kHeight / 10) << "the walls fill a good part of the picture";

    // The editor on the walls' material; on its library tab, the paints' page,
    // and a double click on the red paint.
    editor = new MaterialOnyx(nullptr, wxPoint(740, 20), wxSize(400, 675));
    editor->Show();
    reference_pointer<orvelle::iface::ITemplateMaterial> plaster(context->GetSceneIterator()->FindMaterial(L"Plaster"));
    ASSERT_TRUE(plaster);
    editor->SetMaterial(plaster.get(), context.get());
    editor->GetNotebook()->SetSelection(MaterialBase::kLibraryPage);
    ovLibraryIconic* tab = editor->GetLibraryTab();
    int paints = -1;
    for (size_t i = 0; i < tab->GetNotebook()->GetPageCount(); ++i)
        if (tab->GetNotebook()->GetPageText(i) == "Paints") paints = static_cast<int>(i);
    ASSERT_GE(paints, 0) << "the plug-in folder's paints library has a page";
    tab->GetNotebook()->SetSelection(static_cast<size_t>(paints));
    ovLibraryPage* page = tab->GetPage(static_cast<size_t>(paints));
    ASSERT_EQ(page->GetThumbnails()->GetCount(), 2);
    page->GetThumbnails()->SetSelection(1);
    wxWindow* canvas = page->GetThumbnails()->GetCanvas();
    wxMouseEvent click(wxEVT_LEFT_DCLICK);
    click.SetEventObject(canvas);
    canvas->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(tab->GetNameText(), "Gloss Red");
    EXPECT_EQ(editor->GetTypeLabel()->GetLabel(), "Type: Library");
    EXPECT_EQ(Eval("Sketchup.active_model.materials['Plaster'].get_attribute('KT_mat', 'lib_mat') == 'Gloss Red'"),
              Qtrue);
    // As the user would, the preview is watched to its end before the render.
    const wxImage preview = FinishedPreview(editor->GetPreview());
    ASSERT_TRUE(preview.IsOk());
    const Mean sphere = MeanOver(preview, Middle(preview));
    EXPECT_GT(sphere.r, 2 * sphere.g) << "the preview shows the red paint";

    const wxImage after = RenderInWindow(window);
    ASSERT_TRUE(after.IsOk());
    ASSERT_EQ(after.GetWidth(), kWidth);
    const Mean red = MeanOver(after, walls);
    EXPECT_GT(red.r - red.g, grey.r - grey.g + 60) << "the walls turned red";
    EXPECT_GT(red.r, 2 * red.g);
    EXPECT_GT(red.r, 2 * red.b);
    std::vector<bool> rest(walls);
    rest.flip();
    const Mean restBefore = MeanOver(before, rest), restAfter = MeanOver(after, rest);
    EXPECT_LT(std::abs((restAfter.r - restAfter.g) - (restBefore.r - restBefore.g)), 25.0)
        << "the rest of the room keeps its colours";

    // The scene the engine rendered: the walls' material has the paint's diffuse
    // colour, the table's keeps its own.
    const auto diffuse = EngineDiffuse();
    ASSERT_EQ(diffuse.count("Plaster"), 1u);
    ASSERT_EQ(diffuse.count("Walnut"), 1u);
    EXPECT_EQ(diffuse.at("Plaster"), (std::array<float, 3>{0.7f, 0.05f, 0.05f}));
    EXPECT_NE(diffuse.at("Walnut"), diffuse.at("Plaster"));
    SaveScreen(window, "material_library_render");
    SaveScreen(editor, "material_library_applied");
}

} // namespace

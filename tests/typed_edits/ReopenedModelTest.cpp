// A saved model opened again, with the add-on's windows opened on it: the
// windows read what the model holds and write nothing, so the host keeps no undo
// step of theirs.

#include "EmbeddedRuby.h"

#include "Context.h"
#include "EngineTestSupport.h"
#include "EventPump.h"
#include "GuiExports.h"
#include "GuiInterop.h"
#include "ISceneIterator.h"
#include "ITemplateMaterial.h"
#include "LightOnyx.h"
#include "MaterialOnyx.h"
#include "OrvelleApp.h"
#include "OrvelleLibBinding.h"
#include "RenderOnyx.h"
#include "ToolkitEnvironment.h"

#include <gtest/gtest.h>
#include <wx/app.h>

#include <string>

using namespace orvelle::testkit;
using orvelle::testkit::Eval;

namespace {

const auto* toolkit =
    testing::AddGlobalTestEnvironment(new ToolkitEnvironment({.folder = "ov_reopened_model", .paths = true}));

// Wraps the expression in parentheses before calling inspect, so a whole expression such as a
// method chain is inspected and any Ruby value comes back as its printed text, e.g. an empty array
// as "[]", for a plain string comparison.
std::string Inspect(const char* ruby) {
    VALUE text = Eval((std::string("(") + ruby + ").inspect").c_str());
    return StringValueCStr(text);
}

// Takes the first top-level window that is a LightOnyx and is not already being deleted, so an
// editor closed but not yet destroyed is skipped; returns nullptr when none is open.
LightOnyx* LightEditor() {
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* editor = dynamic_cast<LightOnyx*>(window); editor && !editor->IsBeingDeleted()) return editor;
    return nullptr;
}

} // namespace

TEST(ReopenedModelTest, OpeningASavedModelAndItsWindowsWritesNothing) {
    ASSERT_TRUE(StartEngine());
    const std::string file = TestFolder() + "/room.skp";
    Eval("require 'host'; Host.reset!; Sketchup.file_new; $m = Sketchup.active_model; load '" ORVELLE_SOURCE_DIR
         "/examples/sample_room.rb'; SampleRoom.build; "
         "$m.definitions.add('Desk Lamp').tap { |d| "
         "  d.set_attribute('Kerkythea', 'Light_GUID', 6); d.set_attribute('KT_Light', 'name', 'Desk Lamp'); "
         "  d.entities.add_face([-4, -4, 0], [4, -4, 0], [4, 4, 0], [-4, 4, 0]) }.then { |d| "
         "  $lamp = $m.entities.add_instance(d, Geom::Transformation.new([120, 120, 60])) }");
    // The Ruby object is kept in a global so it stays referenced for the whole test.
    orvelle::OrvelleApp* app = orvelle::ruby::AppOfValue(Eval("$reopened_owner = OrvelleLib.new"));
    ASSERT_NE(app, nullptr);
    // The light dialog hook is set before the menus are built so the Light Editor entry can open
    // the editor; it is cleared again before the GUI is killed.
    app->GetGuiInterop()->OpenLightDialog = &OpenLightDialog;
    app->BuildMenus();

    // The windows opened on the model before it is saved, so that what they
    // store is in the file.
    const auto openWindows = [&] {
        orvelle::Context* context = app->GetContext();
        // An ASSERT inside this lambda returns only from the lambda, not from the test.
        ASSERT_NE(context, nullptr);
        auto* render = new RenderOnyx(nullptr, wxPoint(20, 20), wxSize(800, 500));
        render->Show();
        render->SetRender(context->GetRender(), context);
        auto* materials = new MaterialOnyx(nullptr, wxPoint(40, 40), wxSize(400, 675));
        materials->Show();
        const reference_pointer<orvelle::iface::ITemplateMaterial> walnut(
            context->GetSceneIterator()->FindMaterial(L"Walnut"));
        ASSERT_TRUE(walnut);
        materials->SetMaterial(walnut.get(), context);
        // Selects the Desk Lamp instance so the Light Editor opens on that light.
        Eval(
            "$m = Sketchup.active_model; $m.selection.clear; "
            "$m.selection.add($m.entities.find { |e| e.respond_to?(:definition) && e.definition.name == 'Desk Lamp' "
            "})");
        Eval("Host.choose_menu('Plugins', 'Orvelle', 'Light Editor')");
        PumpEvents();
        ASSERT_NE(LightEditor(), nullptr);
        // Each notebook page is selected in turn with events pumped, so every page gets the chance
        // to load its values from the light.
        for (int page = 0; page < LightBase::kPageCount; ++page) {
            LightEditor()->GetNotebook()->SetSelection(page);
            PumpEvents();
        }
        // The material and render are detached from their windows before the windows are
        // destroyed.
        materials->SetMaterial(nullptr, nullptr);
        materials->Destroy();
        render->SetRender(nullptr, nullptr);
        render->Destroy();
        LightEditor()->Close();
        PumpEvents();
    };
    ASSERT_TRUE(app->CreateContext(Qnil));
    openWindows();
    // Save, switch to a fresh model, then open the saved file; the opened model must start with no
    // undo steps.
    Eval(("$m.save('" + file + "'); Sketchup.file_new; Sketchup.open_file('" + file + "')").c_str());
    EXPECT_EQ(Inspect("Sketchup.active_model._undo_steps"), "[]");
    // As the application's observer does for an opened model.
    ASSERT_TRUE(app->CreateContext(Qnil));
    // The list is captured after the context is created, so the comparison below only catches what
    // opening the windows adds.
    const std::string opened = Inspect("Sketchup.active_model._undo_steps");
    openWindows();
    EXPECT_EQ(Inspect("Sketchup.active_model._undo_steps"), opened) << "opening the windows wrote to the model";

    app->GetGuiInterop()->OpenLightDialog = nullptr;
    KillGui();
    wxTheApp->ProcessPendingEvents();
}

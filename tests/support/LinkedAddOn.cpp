/*
 * Starts and stops the add-on inside a room test through the embedded Ruby host. StartLinkedAddOn
 * makes the extension object, finds its application, binds the linked windows and builds the
 * menus. StartAddOnTellingUser wraps it: the engine first, then a temporary folder, then the
 * add-on, and then the message entry points that the binding leaves to the test. The Stop
 * functions undo only what their Start bound or set.
 */
#include "LinkedAddOn.h"

#include "EmbeddedRuby.h"
#include "EngineTestSupport.h"
#include "LinkedWindows.h"
#include "SampleRoom.h"
#include "ToolkitEnvironment.h"

#include "AppObject.h"
#include "GuiExports.h"
#include "GuiInterop.h"
#include "OptionsManager.h"
#include "OrvelleApp.h"
#include "ResourceCollection.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

namespace orvelle::testkit {

orvelle::OrvelleApp* StartLinkedAddOn() {
    Eval(
        "require 'host'; Host.reset!; $orvelle_render = OrvelleLib.new; "
        "Sketchup.add_observer(OrvelleAppObserver.new)");
    orvelle::OrvelleApp* app = orvelle::ruby::AppOfValue(Eval("$orvelle_render"));
    // Nothing is bound when the Ruby value holds no application.
    if (!app) return nullptr;
    BindLinkedWindows(app->GetGuiInterop());
    app->BuildMenus();
    return app;
}

void StopLinkedAddOn(orvelle::OrvelleApp* app) {
    if (app) UnbindLinkedWindows(app->GetGuiInterop());
}

orvelle::OrvelleApp* StartAddOnTellingUser() {
    if (!StartEngine()) {
        ADD_FAILURE() << "the engine did not start";
        return nullptr;
    }
    // The host writes the pictures of the model's textures into the add-on's temporary folder.
    const wxString temporary = wxString::FromUTF8(TestFolder()) + "/temporary";
    // Each failed step reports through ADD_FAILURE and answers nullptr; the steps before it stay
    // as they were.
    if (!wxFileName::Mkdir(temporary, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL)) {
        ADD_FAILURE() << "no folder " << temporary;
        return nullptr;
    }
    orvelle::OrvelleApp* app = StartLinkedAddOn();
    if (!app) {
        ADD_FAILURE() << "the add-on made no application";
        return nullptr;
    }
    // BindLinkedWindows skips these two names, so they are set here by hand and cleared again in
    // StopAddOnTellingUser.
    app->GetGuiInterop()->SendRenderMessage = &::SendRenderMessage;
    app->GetGuiInterop()->SendRenderText = &::SendRenderText;
    OptionsManager::Get().SetDefaults(ORVELLE_PLUGIN_DIR, "");
    orvelle::ResourceCollection::Instance()->SetTempFolder(temporary.ToStdWstring());
    return app;
}

void StopAddOnTellingUser(orvelle::OrvelleApp* app) {
    if (!app) return;
    StopLinkedAddOn(app);
    app->GetGuiInterop()->SendRenderMessage = nullptr;
    app->GetGuiInterop()->SendRenderText = nullptr;
    // An empty path clears the folder set at start.
    orvelle::ResourceCollection::Instance()->SetTempFolder(L"");
}

orvelle::Context* NewSampleRoom(orvelle::OrvelleApp* app) {
    Eval("Host.new_model; $m = Sketchup.active_model");
    BuildSampleRoom();
    // Answers whatever context the application holds after the new model is built, which may be
    // nullptr.
    return app->GetContext();
}

void SelectDeskLamp() {
    // A Ruby global holds the lamp, so the Eval below can refer to it by name.
    rb_gv_set("$lamp", AddLamp("Desk Lamp", 120, 120, 60));
    Eval("$m.selection.clear; $m.selection.add($lamp)");
}

} // namespace orvelle::testkit

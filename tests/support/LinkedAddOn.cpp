#include "LinkedAddOn.h"

#include "EmbeddedRuby.h"
#include "LinkedWindows.h"
#include "SampleRoom.h"

#include "GuiInterop.h"
#include "OrvelleApp.h"
#include "AppObject.h"

namespace orvelle::testkit {

orvelle::OrvelleApp* StartLinkedAddOn() {
    Eval(
        "require 'host'; Host.reset!; $orvelle_render = OrvelleLib.new; "
        "Sketchup.add_observer(OrvelleAppObserver.new)");
    orvelle::OrvelleApp* app = orvelle::ruby::AppOfValue(Eval("$orvelle_render"));
    if (!app) return nullptr;
    BindLinkedWindows(app->GetGuiInterop());
    app->BuildMenus();
    return app;
}

void StopLinkedAddOn(orvelle::OrvelleApp* app) {
    if (app) UnbindLinkedWindows(app->GetGuiInterop());
}

orvelle::Context* NewSampleRoom(orvelle::OrvelleApp* app) {
    Eval("Host.new_model; $m = Sketchup.active_model");
    BuildSampleRoom();
    return app->GetContext();
}

void SelectDeskLamp() {
    rb_gv_set("$lamp", AddLamp("Desk Lamp", 120, 120, 60));
    Eval("$m.selection.clear; $m.selection.add($lamp)");
}

} // namespace orvelle::testkit

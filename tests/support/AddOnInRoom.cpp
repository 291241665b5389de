/*
 * Builds the add-on for the room tests. AddOn evaluates a Ruby assignment of a new OrvelleLib to
 * the owner global and unwraps the application from the result. Open then builds a Context of the
 * active model on that application and keeps its render. Close drops the render pointer before
 * releasing the context.
 */
#include "AddOnInRoom.h"

#include "EmbeddedRuby.h"

#include "Context.h"
#include "ICamera.h"
#include "IRender.h"
#include "OrvelleApp.h"
#include "AppObject.h"

#include <string>

namespace orvelle::testkit {

orvelle::OrvelleApp* AddOn(const char* owner, Application which) {
    // With Kept, `||=` leaves a global that an earlier test already set holding its application;
    // New always assigns a fresh one.
    const char* assignment = which == Application::Kept ? " ||= " : " = ";
    return orvelle::ruby::AppOfValue(Eval(std::string(owner) + assignment + "OrvelleLib.new"));
}

void SetRenderSize(orvelle::iface::IRender* render, int width, int height) {
    reference_pointer<orvelle::iface::ICamera> camera(render->CreateCamera());
    camera->SetFixedAspect(false);
    camera->SetRenderWidth(width);
    camera->SetRenderHeight(height);
}

void RenderSmall(orvelle::iface::IRender* render, int width, int height) {
    render->SetPreset(kLowestPreset);
    SetRenderSize(render, width, height);
}

bool AddOnInRoom::Open(const char* owner, Application which) {
    app = AddOn(owner, which);
    if (!app) return false;
    // The number only tells contexts apart.
    context = new orvelle::Context(app, Eval("Sketchup.active_model"), 3, app);
    render = context->GetRender();
    return true;
}

AddOnInRoom::~AddOnInRoom() = default;

void AddOnInRoom::Close() {
    render = nullptr;
    context.Release();
}

} // namespace orvelle::testkit

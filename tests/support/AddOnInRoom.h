#pragma once
// The add-on at work in the model open in the host stand-in, as the room tests have it: its application, a context
// of the model and that context's render, set to render the room in a moment.

#include "reference_data.h"

namespace orvelle {
class Context;
class OrvelleApp;
namespace iface {
class IRender;
}
} // namespace orvelle

namespace orvelle::testkit {

// The fastest of the plug-in folder's presets.
inline constexpr const wchar_t* kLowestPreset = L"RenderSettings/Express/1) Easy/01. Very Low.xml";

// Whether a test gets a new application or, in a later test, the one an earlier test made under the same name.
enum class Application { New, Kept };

// The add-on's application as its loader makes it, kept from the collector by the Ruby global `owner` (its name with
// the `$`); nullptr when the extension made none.
orvelle::OrvelleApp* AddOn(const char* owner, Application which = Application::New);

// The render's camera asks the engine for width x height pixels, its aspect free.
void SetRenderSize(orvelle::iface::IRender* render, int width, int height);
// The lowest preset and a render of width x height.
void RenderSmall(orvelle::iface::IRender* render, int width, int height);

// The add-on in the open model with a context the test holds (not the one the application makes for the host's
// active model).
struct AddOnInRoom {
    // False, with nothing made, when the extension made no application.
    bool Open(const char* owner, Application which = Application::New);
    // The context goes before the test's folders and fakes do.
    void Close();
    ~AddOnInRoom();

    orvelle::OrvelleApp* app = nullptr;
    reference_pointer<orvelle::Context> context;
    orvelle::iface::IRender* render = nullptr;
};

} // namespace orvelle::testkit

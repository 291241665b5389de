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
// The Medium preset (four passes), and a render size of the sample room whose first pass there outlasts by far what a
// test does right after a start (a click, a command, a timer's tick), ends within a second or so on a loaded machine,
// and leaves three passes to come. A render stopped in its first pass ends within a tile, so a test that stops it
// there may render larger at no cost.
inline constexpr const wchar_t* kMediumPreset = L"RenderSettings/Express/1) Easy/03. Medium.xml";
inline constexpr int kFirstPassWidth = 400, kFirstPassHeight = 300;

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

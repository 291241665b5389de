#pragma once
// The add-on as the host's loader and start-up leave it in a room test that links the GUI library: the extension in
// $orvelle_render, its application observer watching the host, the windows bound into its binding and its menus
// built; and each test's new model with the sample room built in it.

namespace orvelle {
class Context;
class OrvelleApp;
} // namespace orvelle

namespace orvelle::testkit {

// A new host with the add-on started in it; nullptr when the extension made no application.
orvelle::OrvelleApp* StartLinkedAddOn();
// The windows unbound from the add-on's binding; nothing when it made no application.
void StopLinkedAddOn(orvelle::OrvelleApp* app);

// For a suite that drives the windows as a user: the engine started, then the add-on as StartLinkedAddOn leaves it,
// with what the extension says shown by the GUI's boxes and status lines as the add-on's start-up routes it, the
// options at their defaults, and the pictures the host writes for the engine in a folder of the run. nullptr, with
// a failure saying what did not start, when the engine or the add-on did not.
orvelle::OrvelleApp* StartAddOnTellingUser();
// What StartAddOnTellingUser bound and set, let go of; nothing when it made no application.
void StopAddOnTellingUser(orvelle::OrvelleApp* app);

// File > New, the new model in $m with the sample room built in it: answers the context the add-on gave that model
// as it began to watch it (nullptr when it gave none).
orvelle::Context* NewSampleRoom(orvelle::OrvelleApp* app);

// A desk lamp placed in the open model ($m) and selected alone, in $lamp.
void SelectDeskLamp();

} // namespace orvelle::testkit

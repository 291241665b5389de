#pragma once
// What the objects of one open model (its render object, scene iterator and the tools
// that render or read the model) ask of the model's context: the GUI's handle on the
// model, the host model itself and the GUI binding. They get it at construction, so
// none of them reaches back into the context or the application that made it.

#include "ISketchupContext.h"

#include <ruby.h>

namespace orvelle {
class Camera;
class Environment;
class GuiInterop;

class ModelContext : public iface::ISketchupContext {
public:
    virtual VALUE GetModel() const = 0;
    virtual GuiInterop* GetGuiInterop() const = 0;
    // The model's camera and environment settings as the extension's own objects (new,
    // count 0), which it writes to the engine; the GUI gets the same objects through
    // CreateCamera and CreateEnvironment. Null when the host failed (told in the log).
    virtual Camera* MakeCamera() = 0;
    virtual Environment* MakeEnvironment() = 0;
};

} // namespace orvelle

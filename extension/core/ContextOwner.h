#pragma once
// What a model context asks of the application that made it: the engine material
// library, the GUI binding, and the host tools the GUI may choose. The application
// hands itself to every context it makes and outlives them.

namespace orvelle {
class GuiInterop;
namespace iface {
class ILibrary;
}

class ContextOwner {
public:
    // Null before the engine started.
    virtual iface::ILibrary* GetLibrary() const = 0;
    virtual GuiInterop* GetGuiInterop() const = 0;
    virtual bool SelectMaterialTool() = 0;
    virtual bool SelectLightTool() = 0;

protected:
    ~ContextOwner() = default;
};

} // namespace orvelle

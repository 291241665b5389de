#pragma once
#include "IPublicInterface.h"

namespace orvelle::iface {

class IRender;
class ISceneIterator;
class ICamera;
class IEnvironment;
class ILibrary;
class IOperation;

// The extension's handle on one open host model, handed to the GUI with every
// window it opens. Borrowed results carry no reference; created ones come with
// count 0 and the caller takes the reference.
class ISketchupContext : public IPublicInterface {
public:
    virtual IRender* GetRender() = 0;               // borrowed
    virtual ISceneIterator* GetSceneIterator() = 0; // borrowed
    virtual ICamera* CreateCamera() = 0;            // new, count 0
    virtual IEnvironment* CreateEnvironment() = 0;  // new, count 0
    virtual ILibrary* GetLibrary() = 0;             // borrowed; null before the engine started
    virtual bool SelectMaterialTool() = 0;
    virtual bool SelectLightTool() = 0;
    virtual IOperation* GetOperation() = 0; // borrowed
    virtual bool IsModelValid() = 0;
};

} // namespace orvelle::iface

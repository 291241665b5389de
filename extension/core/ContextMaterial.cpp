// The model-side material the material editor opens: the adapter over the host material.
#include "ContextParts.h"
#include "rubyMaterial.h"

namespace orvelle {

iface::ITemplateMaterial* MakeContextMaterial(VALUE material, iface::ILibrary* library, iface::IMarkList* owner,
                                              reference_pointer<reference_data>& holder) {
    auto* made = new ruby::rubyMaterial(material, library, owner);
    holder = made;
    return made;
}

} // namespace orvelle

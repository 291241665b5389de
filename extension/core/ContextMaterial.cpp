// The model-side material the material editor opens; not part of this build yet,
// so the editor opens without a material.
#include "ContextParts.h"

namespace orvelle {

iface::ITemplateMaterial* MakeContextMaterial(VALUE, iface::ILibrary*, iface::IMarkList*,
                                              reference_pointer<reference_data>& holder) {
    holder.Release();
    return nullptr;
}

} // namespace orvelle

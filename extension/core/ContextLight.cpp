// The model-side lights the light editor opens; not part of this build yet, so the
// editor opens without a light.
#include "ContextParts.h"

namespace orvelle {

iface::ILight* MakeContextLight(int, VALUE, iface::IMarkList*, reference_pointer<reference_data>& holder) {
    holder.Release();
    return nullptr;
}

} // namespace orvelle

// The render object of a model context. The render object itself is not part of
// this build yet: a context has none, and the GUI reports its render window as
// unavailable.
#include "ContextParts.h"

namespace orvelle {

iface::IRender* MakeContextRender(Context&, iface::IMarkList*, reference_pointer<reference_data>& holder) {
    holder.Release();
    return nullptr;
}

void StopContextRender(iface::IRender*) {}

} // namespace orvelle

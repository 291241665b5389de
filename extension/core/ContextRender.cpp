// The render object of a context.
#include "Context.h"
#include "ContextParts.h"
#include "Render.h"

namespace orvelle {

// Makes the render object of the context for the given mark list, with the holder keeping the
// reference.
iface::IRender* MakeContextRender(Context& context, iface::IMarkList* owner,
                                  reference_pointer<reference_data>& holder) {
    auto* render = new Render(&context, owner);
    // Cast through IRender, as Context does, so the holder keeps the matching reference_data base.
    holder = static_cast<reference_data*>(static_cast<iface::IRender*>(render));
    return render;
}

void StopContextRender(iface::IRender* render) {
    render->Stop();
}

} // namespace orvelle

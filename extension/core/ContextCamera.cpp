// The camera settings over a context's model.
#include "Camera.h"
#include "Context.h"
#include "ContextParts.h"

namespace orvelle {

iface::ICamera* MakeContextCamera(Context& context, iface::IMarkList* owner) {
    return new Camera(context.GetModel(), owner);
}

} // namespace orvelle

// The environment settings over a context's model.
#include "Context.h"
#include "ContextParts.h"
#include "Environment.h"

namespace orvelle {

iface::IEnvironment* MakeContextEnvironment(Context& context, iface::IMarkList* owner) {
    return new Environment(context.GetModel(), owner);
}

} // namespace orvelle

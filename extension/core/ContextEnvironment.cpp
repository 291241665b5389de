// The environment settings over a context's model; not part of this build yet.
#include "ContextParts.h"

namespace orvelle {

iface::IEnvironment* MakeContextEnvironment(Context&, iface::IMarkList*) { return nullptr; }

} // namespace orvelle

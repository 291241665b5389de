// The scene iterator of a model context; not part of this build yet.
#include "ContextParts.h"

namespace orvelle {

iface::ISceneIterator* MakeContextSceneIterator(Context&, iface::IMarkList*,
                                                reference_pointer<reference_data>& holder) {
    holder.Release();
    return nullptr;
}

} // namespace orvelle

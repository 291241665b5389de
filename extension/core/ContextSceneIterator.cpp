// The scene iterator of a model context: the GUI's lists of the model's lights,
// materials, pages and layers.
#include "ContextParts.h"
#include "rubySceneIterator.h"

namespace orvelle {

iface::ISceneIterator* MakeContextSceneIterator(Context& context, iface::IMarkList* owner,
                                                reference_pointer<reference_data>& holder) {
    auto* made = new ruby::rubySceneIterator(&context, owner);
    holder = made;
    return made;
}

} // namespace orvelle

/*
 * Answers the layer part of the walk's visibility test. A whole-model check lets every element
 * skip its own layer when all layers are shown and rendered. Each layer's visible and rendered
 * state is read from the host at most once and cached by VALUE in layers_, while held_ keeps those
 * layers alive so the keys stay valid for the walk.
 */
#include "VisibilityTest.h"

#include "Dictionary.h"
#include "RubyCalls.h"
#include "WalkReads.h"

namespace orvelle::ruby::walk {

bool VisibilityTest::LayerPasses(VALUE element) {
    // The element's layer is read from the host on every call; only that layer's state comes from
    // the cache.
    const LayerState layer = Layer(Raw(element, Ids().id_layer));
    return layer.visible && layer.rendered;
}

bool VisibilityTest::ReadEveryLayer(VALUE element) {
    const RubyDictionary& d = Ids();
    const VALUE model = rb_respond_to(element, d.id_model) ? Raw(element, d.id_model) : Qnil;
    // An element with no model, or a model that has no `layers`, answers false, which sends the
    // walk to the per-element check.
    if (NIL_P(model) || !rb_respond_to(model, d.id_layers)) return false;
    const VALUE layers = Raw(model, d.id_layers);
    long length = 0;
    VALUE all = ElementsOf(layers, length);
    for (long i = 0; i < length; ++i) {
        const VALUE layer = ElementAt(layers, all, i);
        // The first nil, hidden or unrendered layer ends the scan with false.
        if (NIL_P(layer)) return false;
        const LayerState state = Layer(layer);
        if (!state.visible || !state.rendered) return false;
    }
    // Keeps the array from being collected while the loop reads entries out of it.
    RB_GC_GUARD(all);
    // A model with no layers answers false.
    return length > 0;
}

// A layer's visibility and "rendered" mark.
VisibilityTest::LayerState VisibilityTest::Layer(VALUE layer) {
    const auto known = layers_.find(layer);
    if (known != layers_.end()) return known->second;
    const bool visible = RubyCall0(layer, Ids().id_visible_p) == Qtrue;
    const VALUE rendered = GetAttribute(holder_.Values(), layer, "Kerkythea", "rendered");
    // A missing "rendered" attribute counts as rendered, and only `true` counts otherwise, so
    // false or any other value marks the layer unrendered.
    const LayerState state{visible, NIL_P(rendered) || rendered == Qtrue};
    held_.emplace_back(new SmartRubyPointer(holder_.Values(), layer));
    return layers_.emplace(layer, state).first->second;
}

} // namespace orvelle::ruby::walk

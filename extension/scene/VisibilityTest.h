#pragma once
// Whether the walk takes an element: it is visible, and its layer is shown and rendered
// (unless the walk is told to let every layer count). No face's layer is asked at all
// while every layer of the model is shown and rendered, and a layer's state is read once
// per walk: the walk does not change the model.

#include "Markable.h"
#include "SmartRubyPointer.h"
#include "WalkReads.h"

#include <ruby.h>

#include <memory>
#include <unordered_map>
#include <vector>

namespace orvelle::ruby::walk {

class VisibilityTest {
public:
    VisibilityTest(Markable& holder, bool everyLayerCounts) : holder_(holder), everyLayerCounts_(everyLayerCounts) {}

    // Inside a protected section.
    bool Passes(VALUE element) {
        if (Raw(element, Ids().id_visible_p) != Qtrue) return false;
        return everyLayerCounts_ || EveryLayerPasses(element) || LayerPasses(element);
    }

private:
    struct LayerState {
        bool visible;
        bool rendered;
    };
    // Whether every layer of the element's model is shown and rendered, read once per
    // walk: then no element's layer needs asking.
    bool EveryLayerPasses(VALUE element) {
        if (everyLayerPasses_ < 0) everyLayerPasses_ = ReadEveryLayer(element) ? 1 : 0;
        return everyLayerPasses_ == 1;
    }
    bool LayerPasses(VALUE element);
    bool ReadEveryLayer(VALUE element);
    LayerState Layer(VALUE layer);

    Markable& holder_;
    bool everyLayerCounts_;
    int everyLayerPasses_ = -1; // not read yet
    std::unordered_map<VALUE, LayerState> layers_;
    // Keeps the layers alive for the walk, so that no other object can take the address
    // of one of them.
    std::vector<std::unique_ptr<SmartRubyPointer>> held_;
};

} // namespace orvelle::ruby::walk

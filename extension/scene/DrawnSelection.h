#pragma once
// Whether a render of the host's selection alone would draw anything: a face or an
// image its walk takes, at any depth of the groups and component instances selected. A
// light draws no geometry of its own, so a selection of lights (the light editor selects
// the light it shows) is no reason to offer a render of the selection.

#include "Markable.h"
#include "SmartRubyPointer.h"

#include <ruby.h>

#include <memory>
#include <unordered_set>
#include <vector>

namespace orvelle::ruby::walk {

class DrawnSelection {
public:
    // `holder` keeps what the search holds alive while it runs.
    explicit DrawnSelection(Markable& holder) : holder_(holder) {}
    DrawnSelection(const DrawnSelection&) = delete;
    DrawnSelection& operator=(const DrawnSelection&) = delete;

    // Stops at the first face or image: time and calls grow with what has to be looked
    // through before it, each definition's entities looked through once.
    bool HoldsGeometry(VALUE selection);

private:
    // The collection to look through later, unless it was met already.
    void Meet(VALUE collection);

    Markable& holder_;
    std::vector<VALUE> waiting_;
    std::unordered_set<VALUE> met_;
    std::vector<std::unique_ptr<SmartRubyPointer>> held_;
};

} // namespace orvelle::ruby::walk

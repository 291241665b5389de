#pragma once
// A temporary owner of value cells inside one callback: made by the callback, counted
// once, holding SmartRubyPointer cells in its set, and released before the callback
// returns.

#include "BaseMarked.h"

namespace ui {

class ValueUtilityList : public BaseMarked {
public:
    explicit ValueUtilityList(orvelle::iface::IMarkList* owner) : BaseMarked(owner) {}
    ~ValueUtilityList() override;
};

} // namespace ui

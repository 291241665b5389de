#pragma once
// One edit of the model as one host undo step: the step named `label` (the
// text the host's undo menu shows) opens before `edit` runs and is committed
// once after it, also when `edit` leaves by an exception, so no step is left
// open. Steps opened inside `edit` join this one. Answers what `edit` answers.

#include "ovOperation.h"

#include <utility>

template <class Edit>
decltype(auto) UndoableEdit(const char* label, orvelle::iface::ISketchupContext* context, Edit&& edit) {
    const ovOperation step(label, context);
    return std::forward<Edit>(edit)();
}

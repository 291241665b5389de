/*
 * Joins the owner's mark list for its lifetime and marks every held value when asked.
 */
#include "HeldValues.h"

HeldValues::HeldValues(orvelle::iface::IMarkList* owner) : owner_(owner) {
    owner_->AddMark(this);
}

HeldValues::~HeldValues() {
    owner_->RemoveMark(this);
}

void HeldValues::Mark() {
    for (VALUE value : values_) rb_gc_mark(value);
}

#include "Markable.h"

#include "RubyDictionary.h"

Markable::Markable(orvelle::iface::IMarkList* owner)
    : values_(std::make_unique<RubyValueSet>()), owner_(owner), dictionary_(orvelle::ruby::RubyDictionary::Instance()) {
    // Registered last: a constructor that throws must leave no entry in the owner's list.
    owner_->AddMark(this);
}

Markable::~Markable() {
    // Cells still in the set belong to holders that release them themselves.
    owner_->RemoveMark(this);
}

void Markable::Mark() {
    MarkRubyCells(values_.get());
}

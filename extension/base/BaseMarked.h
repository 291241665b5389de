#pragma once
// A reference-counted holder of Ruby values.

#include "Markable.h"
#include "reference_data.h"

class BaseMarked : public reference_data, public Markable {
public:
    explicit BaseMarked(orvelle::iface::IMarkList* owner) : Markable(owner) {}
    ~BaseMarked() override;
};

#pragma once
// A holder of Ruby values: owns a value set and stays registered with its owner (the
// application object or a host tool) from construction to destruction, so the owner's
// Ruby object marks its values during every garbage collection.

#include "IMark.h"
#include "IMarkList.h"
#include "RubyValueSet.h"

#include <memory>

namespace orvelle::ruby {
class RubyDictionary;
}

class Markable : public orvelle::iface::IMark {
public:
    explicit Markable(orvelle::iface::IMarkList* owner);
    Markable(const Markable&) = delete;
    Markable& operator=(const Markable&) = delete;
    ~Markable() override;

    void Mark() override;

    RubyValueSet* Values() const { return values_.get(); }
    orvelle::iface::IMarkList* Owner() const { return owner_; }

protected:
    std::unique_ptr<RubyValueSet> values_;
    orvelle::iface::IMarkList* owner_;
    orvelle::ruby::RubyDictionary* dictionary_;
};

#pragma once
// A host cursor made from an image of the support folders; nil until loaded.

#include "BaseMarked.h"
#include "SmartRubyPointer.h"

#include <memory>
#include <string>

namespace ui {

class Cursor : public BaseMarked {
public:
    explicit Cursor(orvelle::iface::IMarkList* owner);
    ~Cursor() override;

    void Load(const std::string& folder, const std::string& file, int hotX, int hotY);
    void Set();
    VALUE Id() const { return id_->Value(); }

private:
    std::unique_ptr<SmartRubyPointer> id_;
};

} // namespace ui

#pragma once
// Base of the host tools. The Ruby tool classes forward every method of the host's tool
// protocol to one of these operations; the order of the operations is fixed, and every
// subclass appends its own after the last one.

#include "IMarkList.h"
#include "RubyValueSet.h"
#include "SmartRubyPointer.h"

#include <ruby.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace orvelle {
class Context;
namespace ruby {
class RubyDictionary;
}
} // namespace orvelle

namespace ui {

class RubyTool : public orvelle::iface::IMarkList {
public:
    RubyTool();
    RubyTool(const RubyTool&) = delete;
    RubyTool& operator=(const RubyTool&) = delete;
    ~RubyTool() override;

    void AddMark(orvelle::iface::IMark* mark) override;
    void RemoveMark(orvelle::iface::IMark* mark) override;

    virtual VALUE Activate();
    virtual VALUE Deactivate(VALUE view);
    virtual VALUE Suspend(VALUE view);
    virtual VALUE Resume(VALUE view);
    virtual VALUE OnMouseMove(int button, VALUE flags, VALUE x, VALUE y, VALUE view);
    virtual VALUE OnButtonDown(int button, VALUE flags, VALUE x, VALUE y, VALUE view);
    virtual VALUE OnButtonUp(int button, VALUE flags, VALUE x, VALUE y, VALUE view);
    virtual VALUE OnButtonDoubleClick(int button, VALUE flags, VALUE x, VALUE y, VALUE view);
    virtual VALUE OnKeyDown(VALUE key, VALUE repeat, VALUE flags, VALUE view);
    virtual VALUE OnKeyUp(VALUE key, VALUE repeat, VALUE flags, VALUE view);
    virtual VALUE OnCancel(VALUE reason, VALUE view);
    virtual VALUE Draw(VALUE view);
    virtual VALUE OnSetCursor();
    virtual VALUE EnableVCB();
    virtual VALUE OnUserText(VALUE text, VALUE view);
    virtual VALUE GetExtents();
    virtual void OnContextSet();

    // Marks the tool's own cells, then every registered holder in registration order.
    void MarkAll();

    // A new Sketchup::InputPoint picked at (view, x, y), or relative to `reference` when
    // that is not nil, stored in `out`; true when the new point is valid.
    bool PickInputPoint(SmartRubyPointer& out, VALUE view, VALUE x, VALUE y, VALUE reference);

    // The host's main status field.
    void SetStatusText(const std::string& text);
    // A point's x, y and z in model units, through the host's float conversion.
    std::array<float, 3> PointToFloats(VALUE point);
    // A Ruby number read through the host's float conversion, in single precision.
    float ToFloat(VALUE number);

    // A modifier counts as held only when every bit of its mask is set.
    static bool IsHeld(int flags, int mask) { return (flags & mask) == mask; }

    RubyValueSet* Values() const { return values_.get(); }
    orvelle::Context* GetContext() const { return context_; }
    void SetContext(orvelle::Context* context) { context_ = context; }
    std::size_t MarkCount() const { return marks_.size(); }

    // Where every cursor image of the tools lies.
    static constexpr const char* kCursorFolder = "Plugins/Orvelle/Images";

protected:
    std::unique_ptr<RubyValueSet> values_;
    orvelle::Context* context_ = nullptr; // not owned, not counted
    orvelle::ruby::RubyDictionary* dictionary_;
    std::vector<orvelle::iface::IMark*> marks_;
};

} // namespace ui

#pragma once
// The material pick tool: hovering names the material of the face under the cursor, a
// click opens it in the material editor, a Shift-click takes it to paint another face.

#include "Cursor.h"
#include "RubyTool.h"
#include "ToolValue.h"
#include "reference_data.h"

namespace ui {

class rubyMaterialSelectTool : public RubyTool {
public:
    rubyMaterialSelectTool();
    ~rubyMaterialSelectTool() override;

    VALUE Activate() override;
    VALUE Deactivate(VALUE view) override;
    VALUE OnMouseMove(int button, VALUE flags, VALUE x, VALUE y, VALUE view) override;
    VALUE OnButtonDown(int button, VALUE flags, VALUE x, VALUE y, VALUE view) override;
    VALUE OnButtonUp(int button, VALUE flags, VALUE x, VALUE y, VALUE view) override;
    VALUE OnSetCursor() override;

    // The nearest material along the pick ray, from the innermost entity outwards; for
    // a face, its back material when `back`.
    VALUE FindInheritedMaterial(VALUE x, VALUE y, VALUE view, bool back);
    // The entity that holds that material.
    VALUE FindMaterialOwner(VALUE x, VALUE y, VALUE view, bool back);

    VALUE Source() const { return source_->Get(); }

private:
    // What the picked point shows: the face, whether its back is the visible side, and
    // that side's own material.
    struct Side {
        VALUE face = Qnil;
        bool back = false;
        VALUE material = Qnil;
    };
    bool PickSide(SmartRubyPointer& picked, VALUE x, VALUE y, VALUE view, Side& side);
    bool SideOf(SmartRubyPointer& picked, VALUE view, Side& side);
    VALUE FindAlongRay(VALUE x, VALUE y, VALUE view, bool back, bool wantOwner);
    void OpenEditor(VALUE material);

    reference_pointer<ToolValue> source_;
    reference_pointer<Cursor> cursor_;
};

} // namespace ui

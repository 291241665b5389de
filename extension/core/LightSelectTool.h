#pragma once
// Picks a light in the view, selects every instance of its definition and opens the
// light editor on the picked one.

#include "Cursor.h"
#include "RubyTool.h"
#include "reference_data.h"

namespace ui {

class LightSelectTool : public RubyTool {
public:
    LightSelectTool() = default;
    ~LightSelectTool() override;

    VALUE Activate() override;
    VALUE OnButtonDown(int button, VALUE flags, VALUE x, VALUE y, VALUE view) override;
    VALUE OnSetCursor() override;

private:
    // The first light instance along a ray-test path, or nil.
    VALUE FirstLightOnPath(VALUE path);
    void SelectLight(VALUE light);

    reference_pointer<Cursor> cursor_;
};

} // namespace ui

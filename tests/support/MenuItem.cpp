#include "MenuItem.h"

#include "ovOnyxButton.h"
#include "ovOnyxMenus.h"

#include <gtest/gtest.h>

namespace orvelle::testkit {

// Scans only the pane's direct children, answering the first button whose label matches exactly.
ovOnyxButton* MenuItem(ovOnyxMenuPane* pane, const wxString& label) {
    for (wxWindow* child : pane->GetChildren())
        if (auto* button = dynamic_cast<ovOnyxButton*>(child); button && button->GetLabel() == label) return button;
    ADD_FAILURE() << "no item " << label;
    return nullptr;
}

} // namespace orvelle::testkit

/*
 * Builds each options page at 500 by 300 with tab traversal, then passes it to
 * KeepScrollBarsInSight.
 */
#include "OptionsPage.h"

#include "ScrollBarsInSight.h"

namespace {

constexpr long kPageStyle = wxTAB_TRAVERSAL;
const wxSize kPageSize(500, 300);

} // namespace

OptionsPage::OptionsPage(wxWindow* parent)
    : ovPanel(parent, wxID_ANY, wxDefaultPosition, kPageSize, kPageStyle, "panel") {
    KeepScrollBarsInSight(this);
}

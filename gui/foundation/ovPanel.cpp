/*
 * Binds four of a child's mouse events to this panel's handlers, unless the child is null or
 * HooksOnTop is false.
 */
#include "ovPanel.h"

void ovPanel::RouteChildMouseEvents(wxWindow* child) {
    if (!child || !HooksOnTop()) return;
    child->Bind(wxEVT_LEFT_DCLICK, &ovPanel::OnLeftDClick, this);
    child->Bind(wxEVT_LEFT_UP, &ovPanel::OnLeftUp, this);
    child->Bind(wxEVT_RIGHT_UP, &ovPanel::OnRightUp, this);
    child->Bind(wxEVT_MOTION, &ovPanel::OnMotion, this);
}

/*
 * Keeps named layouts and window rectangles in two maps owned by one function-local static store,
 * and reads and writes them as the children of a Layouts XML store through XmlFiles.
 * FitRectToDisplays moves a saved rectangle back onto the displays without resizing it, choosing
 * the display from the corners that are already visible.
 */
#include "LayoutManager.h"

#include "XmlFiles.h"

#include <wx/display.h>
#include <wx/log.h>
#include <wx/tokenzr.h>
#include <wx/xml/xml.h>

#include <climits>

namespace {

// A whole decimal number: leading blanks, an optional sign, digits, nothing after.
bool ParseWholeNumber(wxString text, int& value) {
    text.Trim(false);
    long number = 0;
    // Trailing text makes ToCLong fail, since it must take the whole text: "12 " and "1.5" are
    // refused.
    if (text.empty() || !(wxIsdigit(text[0]) || text[0] == '-' || text[0] == '+')) return false;
    if (!text.ToCLong(&number) || number < INT_MIN || number > INT_MAX) return false;
    value = static_cast<int>(number);
    return true;
}

} // namespace

void WindowRectangle::SetFromText(const wxString& text) {
    int* places[] = {&x, &y, &width, &height};
    size_t next = 0;
    wxStringTokenizer pieces(text, ",", wxTOKEN_RET_EMPTY_ALL);
    while (pieces.HasMoreTokens() && next < 4) {
        int number = 0;
        if (!ParseWholeNumber(pieces.GetNextToken(), number)) continue;
        const bool is_size = next >= 2;
        // A piece that is not a whole number uses up no place, while a width or height below 1 is
        // refused but does use up its place: "5,,7,0,480" gives x 5, y 7, width unchanged and
        // height 480.
        if (!is_size || number >= 1) *places[next] = number;
        ++next;
    }
}

wxString WindowRectangle::ToText() const {
    return wxString::Format("%d,%d,%d,%d", x, y, width, height);
}

LayoutManager& LayoutManager::Get() {
    static LayoutManager store;
    return store;
}

WindowLayout* LayoutManager::AddLayout(const wxString& name) {
    // The name is checked before the map is touched, so a refused name leaves any layout of that
    // name in place.
    if (!XmlFiles::IsWritableElementName(name)) {
        wxLogWarning(
            "The layout name \"%s\" cannot be stored; use letters, digits, '_', '-' or '.', starting with a letter.",
            name);
        return nullptr;
    }
    auto& slot = layouts[name];
    // Replacing the slot destroys the earlier layout of that name, so pointers to it from
    // FindLayout or AddLayout no longer hold.
    slot = std::make_unique<WindowLayout>(name);
    return slot.get();
}

WindowLayout* LayoutManager::FindLayout(const wxString& name) const {
    auto found = layouts.find(name);
    return found == layouts.end() ? nullptr : found->second.get();
}

wxArrayString LayoutManager::GetLayoutNames() const {
    wxArrayString names;
    for (const auto& entry : layouts) names.Add(entry.first);
    return names;
}

WindowRectangle* LayoutManager::GetRectangle(const wxString& window_name) {
    auto& slot = rectangles[window_name];
    if (!slot) slot = std::make_unique<WindowRectangle>(window_name);
    return slot.get();
}

bool LayoutManager::Load(const wxString& file) {
    wxXmlDocument document;
    const wxXmlNode* root = XmlFiles::LoadStore(document, file, "Layouts", "a layouts file", "it is not read");
    if (!root) return false;
    for (wxXmlNode* child = root->GetChildren(); child; child = child->GetNext()) {
        if (child->GetType() != wxXML_ELEMENT_NODE) continue;
        wxString text;
        // The attribute, not the element name, decides the kind: description makes a layout,
        // replacing one of that name, otherwise rect updates a window's rectangle.
        if (child->GetAttribute("description", &text)) {
            auto& slot = layouts[child->GetName()];
            slot = std::make_unique<WindowLayout>(child->GetName());
            slot->description = text;
        } else if (child->GetAttribute("rect", &text)) {
            GetRectangle(child->GetName())->SetFromText(text);
        }
    }
    return true;
}

bool LayoutManager::Save(const wxString& file, wxString* problem) const {
    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, "Layouts");
    wxXmlDocument document;
    document.SetRoot(root);
    auto add = [&](const wxString& name, const wxString& attribute, const wxString& value) {
        // Window names come from code, but one bad name must not cost every layout.
        if (!XmlFiles::IsWritableElementName(name)) {
            wxLogWarning("\"%s\" cannot be stored in %s and is left out.", name, file);
            return;
        }
        auto* element = new wxXmlNode(wxXML_ELEMENT_NODE, name);
        element->AddAttribute(attribute, value);
        root->AddChild(element);
    };
    // Layouts go first, then rectangles, each in name order; a name used by both gives two
    // elements that Load tells apart by attribute.
    for (const auto& [name, layout] : layouts) add(name, "description", layout->description);
    for (const auto& [name, rectangle] : rectangles) add(name, "rect", rectangle->ToText());
    return XmlFiles::Write(document, file, problem);
}

wxRect FitRectToDisplays(const wxRect& rectangle) {
    std::vector<wxRect> displays;
    for (unsigned int index = 0; index < wxDisplay::GetCount(); ++index)
        displays.push_back(wxDisplay(index).GetGeometry());
    return FitRectToDisplays(rectangle, displays);
}

namespace {

int DisplayHolding(const std::vector<wxRect>& displays, int x, int y) {
    for (size_t index = 0; index < displays.size(); ++index)
        if (displays[index].Contains(x, y)) return static_cast<int>(index);
    return -1;
}

// Keeps the far edges one pixel inside the display, but never past its near edge.
void PullInFarEdges(wxRect& r, const wxRect& g) {
    // With a display at 0,0 of 1920x1080 and r.x 1800, width 400, the right edge 2199 is past
    // 1919, so r.x becomes 1519; a width of 2000 would give -81, clamped to 0.
    if (r.x + r.width - 1 > g.x + g.width - 1) r.x = std::max(g.x + g.width - r.width - 1, g.x);
    if (r.y + r.height - 1 > g.y + g.height - 1) r.y = std::max(g.y + g.height - r.height - 1, g.y);
}

void PushInNearEdges(wxRect& r, const wxRect& g) {
    if (r.x < g.x) r.x = g.x;
    if (r.y < g.y) r.y = g.y;
}

} // namespace

wxRect FitRectToDisplays(const wxRect& rectangle, const std::vector<wxRect>& displays) {
    if (displays.empty()) return rectangle;
    wxRect r = rectangle;
    const int top_left = DisplayHolding(displays, r.x, r.y);
    const int bottom_right = DisplayHolding(displays, r.x + r.width - 1, r.y + r.height - 1);
    if (top_left >= 0 && bottom_right >= 0) return r;
    // Near edges first, then far edges, which never cross the near edge: -500,-200 at 800x600 on a
    // display at 0,0 of 1920x1080 ends at 0,0.
    if (top_left < 0 && bottom_right < 0) {
        PushInNearEdges(r, displays[0]);
        PullInFarEdges(r, displays[0]);
    } else if (bottom_right >= 0) {
        PullInFarEdges(r, displays[static_cast<size_t>(bottom_right)]);
        PushInNearEdges(r, displays[static_cast<size_t>(bottom_right)]);
    } else {
        // Pulling never moves x or y below the near edge, so the top-left stays on this display.
        PullInFarEdges(r, displays[static_cast<size_t>(top_left)]);
    }
    return r;
}

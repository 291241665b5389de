#pragma once
// Window state kept from one start to the next in layouts.dat: named layouts
// (a name and one free text) and the rectangles of windows by window name.

#include <wx/arrstr.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <map>
#include <memory>
#include <vector>

class WindowRectangle {
public:
    explicit WindowRectangle(const wxString& window_name) : name(window_name) {}
    virtual ~WindowRectangle() = default;

    // "x,y,width,height": each whole number fills the next place; other pieces
    // are skipped, places without a number keep their values, and a width or
    // height below 1 is refused.
    void SetFromText(const wxString& text);
    wxString ToText() const;

    wxString name;
    int x = 100;
    int y = 100;
    int width = 800;
    int height = 600;
};

class WindowLayout {
public:
    explicit WindowLayout(const wxString& layout_name) : name(layout_name) {}
    virtual ~WindowLayout() = default;

    wxString name;
    wxString description;
};

class LayoutManager {
public:
    LayoutManager() = default;
    virtual ~LayoutManager() = default;
    LayoutManager(const LayoutManager&) = delete;
    LayoutManager& operator=(const LayoutManager&) = delete;

    // The library's store, made on first use.
    static LayoutManager& Get();

    // A new empty layout under the name, replacing one of that name; null (and
    // nothing changed) when the name could not be written to layouts.dat and
    // read back, so that one bad name never makes the whole file unreadable.
    WindowLayout* AddLayout(const wxString& name);
    WindowLayout* FindLayout(const wxString& name) const;
    bool HasLayout(const wxString& name) const { return layouts.count(name) != 0; }
    void RemoveLayout(const wxString& name) { layouts.erase(name); }
    // In name order.
    wxArrayString GetLayoutNames() const;

    // The window's rectangle, made as 100, 100, 800 x 600 when first asked for.
    WindowRectangle* GetRectangle(const wxString& window_name);
    void ClearRectangles() { rectangles.clear(); }

    // False when the file is missing, unreadable or not a layouts file; the
    // store is then unchanged. Entries already held stay unless replaced.
    bool Load(const wxString& file);
    // False when the file could not be written; the previous file is then
    // kept, and the problem, when asked for, says why.
    bool Save(const wxString& file, wxString* problem = nullptr) const;

private:
    std::map<wxString, std::unique_ptr<WindowLayout>> layouts;
    std::map<wxString, std::unique_ptr<WindowRectangle>> rectangles;
};

// Moves (never resizes) a rectangle so that it can be seen on the displays
// attached now; unchanged when the system reports no display.
wxRect FitRectToDisplays(const wxRect& rectangle);
// The same against the given display geometries, the first being the main one.
wxRect FitRectToDisplays(const wxRect& rectangle, const std::vector<wxRect>& displays);

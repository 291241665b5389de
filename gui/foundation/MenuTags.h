#pragma once
// Client data of menu-entry connections: what an entry stands for, handed to
// its click handler with the event. The connection owns the tag.

#include <wx/object.h>
#include <wx/string.h>

// A number: a page, a layer, a light or a material index.
class MenuIDTag : public wxObject {
public:
    explicit MenuIDTag(int id) : id(id) {}
    int id;
};

// A name, such as a layout's.
class MenuStringTag : public wxObject {
public:
    explicit MenuStringTag(const wxString& value) : value(value) {}
    wxString value;
};

// An object the entry stands for, not owned.
class MenuPtrTag : public wxObject {
public:
    explicit MenuPtrTag(void* pointer) : pointer(pointer) {}
    void* pointer;
};

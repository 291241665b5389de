#pragma once
// The pictures the add-on writes where the user keeps files: the automatic save's file (an
// animation's frame name) and the last picture the user saved. Each is remembered in the per-user
// data folder before it is written, so that the next start removes what a write killed midway left
// beside it, wherever the user keeps it.

#include <wx/string.h>

class SavedPictures {
public:
    enum Role { kAutomatic = 0, kSaved = 1, kRoles = 2 };

    static SavedPictures& Get();

    // At start: the store's file in the per-user data folder (empty: remembered for this session
    // only); what killed writes left beside the pictures it names is removed. Only the file's
    // first lines are read, and a line that is not an absolute path names no picture.
    void Open(const wxString& file);
    // Before a picture is written. The store is rewritten only when the picture changes; a store
    // the disk refuses is logged, the picture is written all the same.
    void Remember(Role role, const wxString& picture);
    wxString Picture(Role role) const { return pictures[role]; }

private:
    wxString store;
    wxString pictures[kRoles];
};

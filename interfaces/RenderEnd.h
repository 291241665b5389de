#pragma once
#include "ExtensionTexts.h"

#include <optional>
#include <string>
#include <vector>

namespace orvelle::iface {

// A final render's end (an animation frame's), filled once by the render object when the engine has ended it, from
// what the render held when it started and what the engine said at its end; the render window reads it once
// (IRender::GetEnd) and words it in the user's language.
struct RenderEnd {
    // A file the engine could not read. A texture the scene build wrote goes by its material's name.
    struct UnreadFile {
        std::wstring path;
        std::wstring material; // empty for a file of no material (an IES profile, a picture of the environment)
        // Why, one of the list's File... texts; none where the engine did not say (an IES profile).
        std::optional<TextId> why;
    };

    // The animation frame the render was of, numbered from 1 as the progress names it; 0 for a still render.
    int frame = 0;
    // The user stopped it before the engine's last pass.
    bool stopped = false;
    // The engine finished a pass: its picture is one of this render.
    bool passFinished = false;
    // What ended the render, in the engine's words; empty when no error did.
    std::wstring engineError;
    std::vector<UnreadFile> unread;
    // What the start told in its box, a line each: the end tells it in none.
    std::vector<ExtensionText> startTold;

    bool HadErrors() const { return !engineError.empty() || !unread.empty() || !startTold.empty(); }
    // An error ended the render before its first pass: there is no picture.
    bool PictureLost() const { return !engineError.empty() && !passFinished; }
};

} // namespace orvelle::iface

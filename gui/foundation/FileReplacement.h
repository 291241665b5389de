#pragma once
// A file the user keeps, replaced as a whole: the new bytes go to a temporary
// file beside it, are checked on disk (every byte written, flushed, closed)
// and only then renamed over the earlier file. A write that fails leaves the
// earlier file as it was and removes what it wrote; a write that is killed
// leaves, where the file system allows, nothing at all (the temporary file has
// no name until it is complete), otherwise a hidden temporary name carrying the
// writer's process id, which the next write of that file and the next start
// remove once that process is gone.

#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstddef>
#include <string>

namespace FileReplacement {

// Puts the bytes in place of the file (made when missing; an earlier file's
// permissions are kept). False with the reason in the user's words when the
// file could not be written.
bool Write(const wxString& file, const void* data, std::size_t size, wxString& problem);

// The name a write of this process may give its temporary file beside the file.
wxString TemporaryName(const wxString& file);

// The mkdtemp template of a folder, inside the given one, that a library is
// unpacked into before it takes the library's place.
std::string StagingTemplate(const std::string& folder);
// Where an installed library waits while its replacement is moved in, on a
// file system that cannot swap two folders in one step.
std::string ParkedName(const std::string& library);

// Removes, inside the folder only, what writes of ours left when their process
// was killed: the temporary files of the files of the given names (the stores
// written there), staging folders and, where nothing took its place, a library
// parked by an install goes back. A name is ours only by the exact pattern our
// writers give it; nothing of a process still running is touched, nor any file
// that merely looks like ours (a user's "optionsBackup" beside "options.xml").
void RemoveLeftovers(const wxString& folder, const wxArrayString& storeNames = {});

// Removes the temporary files that writes of ours, killed midway, left beside the file: of the
// file itself and of the names made from it with a number of four digits or more before its
// extension (numbered saves, animation frames). Nothing of a process still running is touched,
// nor any other file of the folder.
void RemoveLeftoversBeside(const wxString& file);

} // namespace FileReplacement

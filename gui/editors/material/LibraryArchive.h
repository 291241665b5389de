#pragma once
// Installs an engine material library delivered as a zip archive: its files,
// flat, into a folder named after the archive inside the target folder.
//
// The archive comes from anywhere, so nothing in it is trusted: only the base
// name of an entry is used (names of only dots and blanks are skipped), links
// and folders are skipped, sizes are capped before anything is written and
// again while the data is read, and nothing is written through a link. The
// files are unpacked into a hidden folder beside the library first and moved
// into the library's folder only when the whole archive read cleanly, so a
// damaged archive, a full disk or a kill leaves an installed library as it was.

#include <wx/string.h>

#include <cstdint>

struct LibraryArchiveLimits {
    std::uint64_t entryBytes = std::uint64_t{256} << 20;
    std::uint64_t totalBytes = std::uint64_t{1} << 30;
    std::uint64_t entries = 10000;
};

// The library folder made, or empty when the archive could not be installed
// (the log and the problem, when asked for, say why). A later file of the same
// name replaces an earlier one. Installing again replaces the library's files
// by the archive's in one step, so that it is never half old and half new;
// the library's other files (the user's own, old ones the archive lacks) stay,
// folders with their owners and permissions. A folder of the library named as
// one of the archive's files is the user's: that install is refused, the
// library as it was.
// An archive whose name up to its first dot is only blanks is refused: that
// name would stand for the target folder itself.
wxString ExtractLibraryArchive(const wxString& zipPath, const wxString& targetFolder,
                               const LibraryArchiveLimits& limits = {}, wxString* problem = nullptr);

// The folder an archive installs into: its file name up to the first dot.
wxString LibraryNameOfArchive(const wxString& zipPath);

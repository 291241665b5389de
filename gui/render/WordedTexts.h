#pragma once
// The texts of the extension's list (ExtensionTexts.h of the interfaces) in the user's language: each id's wording
// from the catalogue with its parameters put in, a value as it came (names, files, numbers, the engine's or Ruby's
// own words), texts of the list worded in turn and joined in a list.

#include "ExtensionTexts.h"

#include <wx/string.h>

// The English of an id, as the catalogue knows it.
const char* EnglishWording(orvelle::iface::TextId id);
wxString WordedText(const orvelle::iface::ExtensionText& text);
// Texts a line each.
wxString WordedLines(const orvelle::iface::ExtensionText* lines, int count);
// A sentence told in a few words, to go on after "...: ": its first line, its full stop dropped and its first word in
// lower case where only its capital made it a sentence's ("Le moteur..." -> "le moteur...").
wxString InFewWords(const wxString& sentence);

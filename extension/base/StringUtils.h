#pragma once
// Text crossing between the host (UTF-8), the GUI and files (wide), and the engine (narrow).
// Wide text is wchar_t, which is UTF-32 on this platform. Numbers use the classic locale.

#include <string>
#include <vector>

std::string ToNarrow(const wchar_t* text);
std::string ToNarrow(const std::wstring& text);
std::wstring ToWide(const char* text);
std::wstring ToWide(const std::string& text);

std::string ReplaceAnyOf(const std::string& text, const std::string& set, const std::string& replacement);
std::wstring ReplaceAnyOfW(const std::wstring& text, const std::wstring& set, const std::wstring& replacement);

// Replaces < > & ' " by "_" (no entities are written).
std::string SanitizeXmlText(const std::string& text);
std::wstring SanitizeXmlTextW(const std::wstring& text);
// A NUL would end a name at the C strings the GUI and the engine take (a name
// starting with one arrives empty and is refused): each is written as the
// engine writes the other control characters in its files, U+E000 then '@'.
std::wstring MarkNulCharacters(const std::wstring& text);
// Replaces < > " | : * ? by "_"; separators stay.
std::wstring SanitizeFileName(const std::wstring& text);

std::wstring ToForwardSlashes(const std::wstring& text);
std::wstring FileNameOf(const std::wstring& path);
std::wstring DirectoryOf(const std::wstring& path);
// Position of the last full stop, or -1 (then the stem is the whole name).
int SplitExtension(const std::wstring& name, std::wstring& stem, std::wstring& extension);
std::wstring SubString(const std::wstring& text, int position, int count);

// Copies at most length - 1 characters into a caller's buffer and always terminates; a
// null buffer or a length below 1 receives nothing.
void CopyToWideBuffer(const std::wstring& text, wchar_t* buffer, int length);

bool ParseFloat(const std::string& text, float& value);
bool ParseInt(const std::string& text, int& value);
std::vector<std::string> SplitString(const std::string& text, const std::string& delimiters);

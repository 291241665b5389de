/*
 * Converts text between narrow UTF-8 and wide strings and replaces unwanted characters. It also
 * splits paths and file names, copies into bounded buffers, parses numbers independently of the
 * user's locale and splits delimited fields. Narrow and wide variants share the templates in the
 * anonymous namespace. A null text pointer gives an empty result.
 */
#include "StringUtils.h"

#include "Win32Strings.h"

#include <algorithm>
#include <locale>
#include <sstream>

std::string ToNarrow(const wchar_t* text) {
    return text ? win32::WideCharToUtf8(text) : std::string();
}
std::string ToNarrow(const std::wstring& text) {
    // c_str ends the text at its first NUL, so anything after an embedded NUL is dropped.
    return ToNarrow(text.c_str());
}
std::wstring ToWide(const char* text) {
    return text ? win32::Utf8ToWideChar(text) : std::wstring();
}
std::wstring ToWide(const std::string& text) {
    return ToWide(text.c_str());
}

namespace {

// Each character found in `set` is replaced by the whole `replacement`. The search resumes after
// the inserted text, so a replacement containing a set character is never replaced again. For
// example, "a<b>" with set "<>" and "_" gives "a_b_". An empty set leaves the text unchanged, and
// an empty replacement deletes the matches.
template <class String>
String ReplaceAny(const String& text, const String& set, const String& replacement) {
    String out = text;
    auto at = out.find_first_of(set);
    while (at != String::npos) {
        out.replace(at, 1, replacement);
        at = out.find_first_of(set, at + replacement.size());
    }
    return out;
}

template <class Number>
bool Parse(const std::string& text, Number& value) {
    // The classic locale makes "1.5" parse the same under any user locale. Leading blanks are
    // skipped and only a prefix is read, so "12abc" gives 12 and true. Empty text or an int out of
    // range sets failbit, which gives false.
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    in >> value;
    return !in.fail() && !in.bad();
}

} // namespace

std::string ReplaceAnyOf(const std::string& text, const std::string& set, const std::string& replacement) {
    return ReplaceAny(text, set, replacement);
}

std::wstring ReplaceAnyOfW(const std::wstring& text, const std::wstring& set, const std::wstring& replacement) {
    return ReplaceAny(text, set, replacement);
}

std::string SanitizeXmlText(const std::string& text) {
    return ReplaceAnyOf(text, "<>&'\"", "_");
}
std::wstring SanitizeXmlTextW(const std::wstring& text) {
    return ReplaceAnyOfW(text, L"<>&'\"", L"_");
}
// Each NUL becomes two characters, so the reserve is only a lower bound: L"a\0b" (3 characters)
// becomes a, U+E000, @, b (4 characters).
std::wstring MarkNulCharacters(const std::wstring& text) {
    std::wstring out;
    out.reserve(text.size());
    for (const wchar_t c : text) {
        if (c == L'\0')
            out += L"\uE000@";
        else
            out += c;
    }
    return out;
}
std::wstring SanitizeFileName(const std::wstring& text) {
    return ReplaceAnyOfW(text, L"<>\"|:*?", L"_");
}

std::wstring ToForwardSlashes(const std::wstring& text) {
    std::wstring out = text;
    for (auto& c : out)
        if (c == L'\\') c = L'/';
    return out;
}

std::wstring FileNameOf(const std::wstring& path) {
    auto at = path.find_last_of(L"/\\");
    // A path ending in a separator gives an empty name, and a path without one is returned whole.
    return at == std::wstring::npos ? path : path.substr(at + 1);
}

std::wstring DirectoryOf(const std::wstring& path) {
    auto at = path.find_last_of(L"/\\");
    // A bare name with no separator comes back whole rather than empty, and "/x" gives "".
    return at == std::wstring::npos ? path : path.substr(0, at);
}

int SplitExtension(const std::wstring& name, std::wstring& stem, std::wstring& extension) {
    // The last dot wins: "a.tar.gz" gives stem "a.tar", extension "gz" and 5, while ".cfg" gives
    // an empty stem and 0.
    auto at = name.rfind(L'.');
    if (at == std::wstring::npos) {
        stem = name;
        extension.clear();
        return -1;
    }
    stem = name.substr(0, at);
    extension = name.substr(at + 1);
    return static_cast<int>(at);
}

std::wstring SubString(const std::wstring& text, int position, int count) {
    // Bad positions and non-positive counts yield an empty string instead of letting substr throw;
    // a count running past the end is clipped by substr.
    if (position < 0 || count <= 0 || static_cast<size_t>(position) >= text.size()) return {};
    return text.substr(static_cast<size_t>(position), static_cast<size_t>(count));
}

void CopyToWideBuffer(const std::wstring& text, wchar_t* buffer, int length) {
    if (!buffer || length < 1) return;
    // One place is kept for the terminator, so a length of 1 writes only the terminator and a
    // longer text is truncated.
    const std::size_t count = std::min(text.size(), static_cast<std::size_t>(length - 1));
    std::copy_n(text.data(), count, buffer);
    buffer[count] = L'\0';
}

bool ParseFloat(const std::string& text, float& value) {
    return Parse(text, value);
}
bool ParseInt(const std::string& text, int& value) {
    return Parse(text, value);
}

std::vector<std::string> SplitString(const std::string& text, const std::string& delimiters) {
    std::vector<std::string> fields;
    // Empty text gives no fields at all, while a text made only of delimiters gives empty fields.
    if (text.empty()) return fields;
    size_t at = 0;
    // Each delimiter before the first field stands for one empty field.
    while (at < text.size() && delimiters.find(text[at]) != std::string::npos) {
        fields.emplace_back();
        ++at;
    }
    if (at == text.size()) {
        fields.emplace_back(); // only delimiters: one empty field more than delimiters
        return fields;
    }
    // After the first field, runs of delimiters separate fields with the usual
    // n - 1 empty fields between, and a final delimiter leaves one empty field.
    size_t start = at;
    for (;;) {
        size_t end = text.find_first_of(delimiters, start);
        // Adjacent delimiters give end == start and so an empty field. For example, ",a,,b," gives
        // "", "a", "", "b", "".
        fields.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return fields;
}

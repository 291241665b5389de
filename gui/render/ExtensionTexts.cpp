#include "ExtensionTexts.h"

#include <wx/intl.h>

#include <array>
#include <vector>

namespace {

// How a part of a shape comes back into its translation.
enum class Part {
    kAsItCame, // a name, a file, a number, the engine's or the system's own words
    kWords,    // the add-on's own words, which may be of a shape of their own
    kSubjects, // what the engine did not accept: "the light "Lamp", the cameras and 2 more"
};

struct Shape {
    const char* english;
    std::array<Part, 2> parts{};
};

// The shapes of the extension's texts, as it words them. The counts that choose between "texture" and "textures"
// are never 0, so the English singular is the French one too.
const Shape kShapes[] = {
    // Statuses.
    {wxTRANSLATE("Geometry Processing Time: %s (s)")},
    {wxTRANSLATE("Processing had errors...")},
    {wxTRANSLATE("Processing had errors")},
    // A render's end: its reason and its report.
    {wxTRANSLATE("the engine stopped on an error")},
    {wxTRANSLATE("%d texture could not be read (%s)")},
    {wxTRANSLATE("%d textures could not be read (%s)")},
    {wxTRANSLATE("%d file could not be read (%s)")},
    {wxTRANSLATE("%d files could not be read (%s)")},
    {wxTRANSLATE("The render ended with an error: %s.")},
    {wxTRANSLATE("The file \"%s\" could not be read: what uses it is missing from the picture.")},
    // A start, an export, a saved view.
    {wxTRANSLATE("Starting render failed.  Scene has been closed.")},
    {wxTRANSLATE("Rendering scene failed.  Scene has been closed.")},
    {wxTRANSLATE("The render could not start: %s.")},
    {wxTRANSLATE("The engine refused to start the render.")},
    {wxTRANSLATE("Render Timeout. Continue to wait?")},
    {wxTRANSLATE("Export scene failed.  Scene has been closed.")},
    {wxTRANSLATE("Export scene failed.  The scene had errors, so it was not saved.")},
    {wxTRANSLATE("Export scene failed.  %d file could not be copied beside the scene (%s), so it was not saved.")},
    {wxTRANSLATE("Export scene failed.  %d files could not be copied beside the scene (%s), so it was not saved.")},
    {wxTRANSLATE("Export scene failed.  The folder \"%s\" does not exist.")},
    {wxTRANSLATE("Export scene failed.  The folder \"%s\" is not writable.")},
    {wxTRANSLATE("Export scene failed.  The scene could not be written to \"%s\" (%s).")},
    {wxTRANSLATE("Export scene failed.  The scene could not be written to \"%s\".")},
    {wxTRANSLATE("Save scene view failed.  Scene has been closed.")},
    // A scene build.
    {wxTRANSLATE("Rendering scene failed: %s."), {Part::kWords}},
    {wxTRANSLATE("Exporting scene failed: %s."), {Part::kWords}},
    {wxTRANSLATE("an error the log names")},
    {wxTRANSLATE("the engine refused to render %d x %d pixels")},
    {wxTRANSLATE("%d texture was left out of the render: %s."), {Part::kAsItCame, Part::kWords}},
    {wxTRANSLATE("%d textures were left out of the render: %s."), {Part::kAsItCame, Part::kWords}},
    {wxTRANSLATE("there is no temporary folder to write them to (the add-on makes it in the per-user data folder, "
                 "and there is none)")},
    {wxTRANSLATE("the temporary folder %s does not exist")},
    {wxTRANSLATE("The render preset \"%s\" could not be opened: the engine's own settings are used.")},
    {wxTRANSLATE("The render preset \"%s\" could not be opened (%s): the engine's own settings are used.")},
    {wxTRANSLATE("The engine did not name its ray tracer, so the picture in progress could not be given its file.")},
    {wxTRANSLATE("The engine did not accept %s."), {Part::kSubjects}},
    {wxTRANSLATE("Geometry export to Orvelle failed.")},
    {wxTRANSLATE("The environment and the sun could not be written to the engine scene.")},
    {wxTRANSLATE("The cameras could not be written to the engine scene.")},
};

// What the engine did not accept, each in a list: one thing of the model by its name, or a part of the scene.
const char* const kNamedSubjects[] = {
    wxTRANSLATE("the light \"%s\""),         wxTRANSLATE("the material \"%s\""), wxTRANSLATE("the component \"%s\""),
    wxTRANSLATE("the placements of \"%s\""), wxTRANSLATE("the image \"%s\""),
};
const char* const kWholeSubjects[] = {
    wxTRANSLATE("the environment and the sun"),
    wxTRANSLATE("the render settings"),
    wxTRANSLATE("the cameras"),
    wxTRANSLATE("other parts of the scene"),
};
// A list too long for the screen ends so.
const char* const kMoreSubjects = wxTRANSLATE("%s and %d more");

// A part's words are looked up again no deeper than this.
constexpr int kDeepestWords = 2;

bool IsDigit(wxUniChar c) {
    return c >= '0' && c <= '9';
}

// The parts of `text` where `shape` has "%s" (any text but none) or "%d" (digits); false when the text is not of
// that shape. A part ends where the shape's next words are first found, the last one where the shape's rest ends
// the text.
bool Match(const wxString& shape, const wxString& text, std::vector<wxString>& parts) {
    parts.clear();
    size_t at = 0;
    size_t from = 0;
    for (;;) {
        const size_t mark = shape.find('%', from);
        const wxString words = shape.substr(from, mark == wxString::npos ? wxString::npos : mark - from);
        if (text.compare(at, words.length(), words) != 0) return false;
        at += words.length();
        if (mark == wxString::npos || mark + 1 == shape.length()) break;
        const wxUniChar kind = shape[mark + 1];
        from = mark + 2;
        const size_t nextMark = shape.find('%', from);
        const wxString next = shape.substr(from, nextMark == wxString::npos ? wxString::npos : nextMark - from);
        size_t end = at;
        if (kind == 'd') {
            while (end < text.length() && IsDigit(text[end])) ++end;
        } else if (nextMark == wxString::npos) {
            if (text.length() < at + 1 + next.length() || !text.EndsWith(next)) return false;
            end = text.length() - next.length();
        } else {
            end = next.empty() ? wxString::npos : text.find(next, at + 1);
            if (end == wxString::npos) return false;
        }
        if (end == at) return false;
        parts.push_back(text.substr(at, end - at));
        at = end;
    }
    return at == text.length();
}

// The shape with the parts put in: "%s" and "%d" in their order, "%1$s" by its number; empty when it names a part
// there is not.
wxString Filled(const wxString& shape, const std::vector<wxString>& parts) {
    wxString out;
    size_t next = 0;
    for (size_t i = 0; i < shape.length(); ++i) {
        if (shape[i] != '%' || i + 1 == shape.length()) {
            out += shape[i];
            continue;
        }
        if (shape[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        size_t end = i + 1, number = 0;
        while (end < shape.length() && IsDigit(shape[end]) && number < parts.size() + 1)
            number = number * 10 + (shape[end++].GetValue() - '0');
        const bool numbered = number > 0 && end < shape.length() && shape[end] == '$';
        if (numbered) ++end;
        if (end == shape.length() || (shape[end] != 's' && shape[end] != 'd')) {
            out += shape[i];
            continue;
        }
        const size_t index = numbered ? number - 1 : next++;
        if (index >= parts.size()) return wxString();
        out += parts[index];
        i = end;
    }
    return out;
}

// The translated shape with the parts put in; the English one when the translation names a part there is not.
wxString Translated(const char* english, const std::vector<wxString>& parts) {
    const wxString shown = Filled(wxGetTranslation(english), parts);
    return shown.empty() ? Filled(english, parts) : shown;
}

// The subject of `list` that starts at `at`, and where it ends; false when none does. A name ends at the first
// quote that ends the list or comes before the next subject.
bool SubjectAt(const wxString& list, size_t at, wxString& shown, size_t& end);

bool StartsSubject(const wxString& list, size_t at) {
    for (const char* subject : kNamedSubjects) {
        const wxString named(subject);
        if (list.compare(at, named.find('%'), named, 0, named.find('%')) == 0) return true;
    }
    for (const char* subject : kWholeSubjects)
        if (list.compare(at, wxStrlen(subject), subject) == 0) return true;
    return false;
}

// Where a subject ending at `end` leaves the list: at its end, or before ", " and the next subject.
bool EndsSubject(const wxString& list, size_t end) {
    return end == list.length() || (list.compare(end, 2, ", ") == 0 && StartsSubject(list, end + 2));
}

bool SubjectAt(const wxString& list, size_t at, wxString& shown, size_t& end) {
    for (const char* subject : kNamedSubjects) {
        const wxString named(subject);
        const size_t prefix = named.find('%');
        if (list.compare(at, prefix, named, 0, prefix) != 0) continue;
        for (size_t quote = list.find('"', at + prefix); quote != wxString::npos; quote = list.find('"', quote + 1)) {
            if (!EndsSubject(list, quote + 1)) continue;
            shown = Translated(subject, {list.substr(at + prefix, quote - at - prefix)});
            end = quote + 1;
            return true;
        }
    }
    for (const char* subject : kWholeSubjects) {
        const size_t length = wxStrlen(subject);
        if (list.compare(at, length, subject) != 0 || !EndsSubject(list, at + length)) continue;
        shown = wxGetTranslation(subject);
        end = at + length;
        return true;
    }
    return false;
}

// "the light "Lamp", the cameras and 2 more", each subject in the user's language; as it came when it is not such
// a list.
wxString SubjectsInUserLanguage(const wxString& list) {
    // The count of those left unnamed ends the list: " and 2 more".
    wxString named = list, more;
    if (list.EndsWith(" more")) {
        size_t digits = list.length() - wxStrlen(" more");
        while (digits > 0 && IsDigit(list[digits - 1])) --digits;
        const wxString before = " and ";
        if (digits < list.length() - wxStrlen(" more") && digits > before.length() &&
            list.compare(digits - before.length(), before.length(), before) == 0) {
            named = list.Left(digits - before.length());
            more = list.Mid(digits, list.length() - wxStrlen(" more") - digits);
        }
    }
    wxString shown;
    for (size_t at = 0;;) {
        wxString subject;
        size_t end = 0;
        if (!SubjectAt(named, at, subject, end)) return list;
        shown += (at ? ", " : "") + subject;
        if (end == named.length()) break;
        at = end + 2;
    }
    return more.empty() ? shown : Translated(kMoreSubjects, {shown, more});
}

wxString LineInUserLanguage(const wxString& line, int depth);

// The line translated by the first shape it is of; false when it is of none.
bool FromShapes(const wxString& line, int depth, wxString& shown) {
    std::vector<wxString> parts;
    for (const Shape& shape : kShapes) {
        if (!Match(shape.english, line, parts)) continue;
        for (size_t i = 0; i < parts.size() && i < shape.parts.size(); ++i) {
            if (shape.parts[i] == Part::kWords && depth < kDeepestWords)
                parts[i] = LineInUserLanguage(parts[i], depth + 1);
            else if (shape.parts[i] == Part::kSubjects)
                parts[i] = SubjectsInUserLanguage(parts[i]);
        }
        shown = Translated(shape.english, parts);
        return true;
    }
    return false;
}

// A sentence told in a few words: its full stop dropped.
wxString WithoutFullStop(wxString text) {
    while (!text.empty() && (text.Last() == '.' || text.Last() == ' ')) text.RemoveLast();
    return text;
}

wxString LineInUserLanguage(const wxString& line, int depth) {
    wxString shown;
    if (FromShapes(line, depth, shown)) return shown;
    // A reason in a few words is the sentence it was made from, told in a few words again.
    if (line.empty() || line.EndsWith(".")) return line;
    if (FromShapes(line + ".", depth, shown)) return WithoutFullStop(shown);
    const wxString first = line.Left(1);
    if (first.Upper() != first && FromShapes(first.Upper() + line.Mid(1) + ".", depth, shown)) {
        shown = WithoutFullStop(shown);
        return shown.Left(1).Lower() + shown.Mid(1);
    }
    return line;
}

} // namespace

wxString ExtensionTextInUserLanguage(const wxString& text) {
    wxString shown;
    size_t from = 0;
    for (size_t end = text.find('\n'); end != wxString::npos; from = end + 1, end = text.find('\n', from))
        shown += LineInUserLanguage(text.substr(from, end - from), 0) + "\n";
    return shown + LineInUserLanguage(text.substr(from), 0);
}

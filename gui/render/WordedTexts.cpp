/*
 * Turns the extension's structured texts into display strings. WordedText starts at depth 0.
 * Worded looks up an id's English through EnglishWording and words each parameter through
 * Parameter, which calls back into Worded for parameters that hold texts. Filled then puts the
 * results into the translated wording, and the English is used when that fails. WordedLines joins
 * several texts a line each, and InFewWords trims a worded sentence so it can follow a colon.
 */
#include "WordedTexts.h"

#include <wx/intl.h>

using orvelle::iface::ExtensionText;
using orvelle::iface::TextId;

namespace {

// Texts within texts are worded no deeper than this: a record that holds itself ends there.
constexpr int kDeepest = 4;

bool IsDigit(wxUniChar c) {
    return c >= '0' && c <= '9';
}

// The wording with the parameters put in: "%s" in their order, "%1$s" by its number; empty when it names a parameter
// there is not.
wxString Filled(const wxString& wording, const std::vector<wxString>& parameters) {
    wxString out;
    size_t next = 0;
    for (size_t i = 0; i < wording.length(); ++i) {
        // Each '%' may open a placeholder; a '%' as the last character is copied as it is.
        if (wording[i] != '%' || i + 1 == wording.length()) {
            out += wording[i];
            continue;
        }
        // "%%" writes one '%' and skips the second.
        if (wording[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // Digits are read only while the number stays at or below the parameter count, so a long
        // run cannot overflow. With two parameters, "%123$s" stops at 12, finds '3' where '$' or
        // 's' should be, and keeps the whole placeholder as plain text.
        size_t end = i + 1, number = 0;
        while (end < wording.length() && IsDigit(wording[end]) && number < parameters.size() + 1)
            number = number * 10 + (wording[end++].GetValue() - '0');
        // Only a nonzero number followed by '$' picks a parameter by position, so "%0$s" stays as
        // written.
        const bool numbered = number > 0 && end < wording.length() && wording[end] == '$';
        if (numbered) ++end;
        // Anything but 's' after the placeholder keeps the '%' as plain text, and the scan goes on
        // from the next character.
        if (end == wording.length() || wording[end] != 's') {
            out += wording[i];
            continue;
        }
        // Numbered placeholders do not move the running position of plain ones: "%2$s %s" with
        // {"a","b"} gives "b a".
        const size_t index = numbered ? number - 1 : next++;
        // One placeholder past the parameters empties the whole result, as "%3$s" does with two
        // parameters; Worded takes that empty string as a failure.
        if (index >= parameters.size()) return wxString();
        out += parameters[index];
        // i lands on the 's', and the loop's increment moves past it.
        i = end;
    }
    return out;
}

// Declared ahead because Worded and Parameter call each other.
wxString Worded(const ExtensionText& text, int depth);

wxString Parameter(const orvelle::iface::TextParameter& parameter, int depth) {
    // A parameter with no texts, or one met at depth kDeepest, is shown by its value, even if it
    // holds texts.
    if (parameter.texts.empty() || depth >= kDeepest) return wxString(parameter.value);
    wxString list;
    // The texts of a parameter are worded one level deeper and joined with ", ", so three texts
    // give "a, b, c".
    for (const ExtensionText& text : parameter.texts) list += (list.empty() ? "" : ", ") + Worded(text, depth + 1);
    return list;
}

wxString Worded(const ExtensionText& text, int depth) {
    const char* english = EnglishWording(text.id);
    std::vector<wxString> parameters;
    // Parameters are worded at this text's own depth; Parameter adds one only when it recurses
    // into texts.
    for (const orvelle::iface::TextParameter& parameter : text.parameters)
        parameters.push_back(Parameter(parameter, depth));
    // A translation that names a parameter there is not falls back to the English.
    const wxString shown = Filled(wxGetTranslation(english), parameters);
    // Any empty fill counts as a failed translation, and the English is filled with the same
    // parameters, which can itself come out empty.
    return shown.empty() ? Filled(english, parameters) : shown;
}

} // namespace

// The counts that choose between "texture" and "textures" are never 0, so the English singular is the French one too.
const char* EnglishWording(TextId id) {
    // wxTRANSLATE only marks each literal for the catalogue and returns it unchanged; Worded does
    // the translating.
    switch (id) {
    case TextId::BuildTime:
        return wxTRANSLATE("Geometry Processing Time: %s (s)");
    case TextId::RenderProcessingHadErrors:
        return wxTRANSLATE("Processing had errors...");
    case TextId::ExportProcessingHadErrors:
        return wxTRANSLATE("Processing had errors");
    case TextId::StartSceneClosed:
        return wxTRANSLATE("Starting render failed.  Scene has been closed.");
    case TextId::RenderSceneClosed:
        return wxTRANSLATE("Rendering scene failed.  Scene has been closed.");
    case TextId::ExportSceneClosed:
        return wxTRANSLATE("Export scene failed.  Scene has been closed.");
    case TextId::SaveViewSceneClosed:
        return wxTRANSLATE("Save scene view failed.  Scene has been closed.");
    case TextId::RenderCouldNotStart:
        return wxTRANSLATE("The render could not start: %s.");
    case TextId::EngineRefusedStart:
        return wxTRANSLATE("The engine refused to start the render.");
    case TextId::RenderTimeout:
        return wxTRANSLATE("Render Timeout. Continue to wait?");
    case TextId::ExportHadErrors:
        return wxTRANSLATE("Export scene failed.  The scene had errors, so it was not saved.");
    case TextId::ExportFileNotCopied:
        return wxTRANSLATE(
            "Export scene failed.  %s file could not be copied beside the scene (%s), so it was not saved.");
    case TextId::ExportFilesNotCopied:
        return wxTRANSLATE(
            "Export scene failed.  %s files could not be copied beside the scene (%s), so it was not saved.");
    case TextId::ExportFolderMissing:
        return wxTRANSLATE("Export scene failed.  The folder \"%s\" does not exist.");
    case TextId::ExportFolderNotWritable:
        return wxTRANSLATE("Export scene failed.  The folder \"%s\" is not writable.");
    case TextId::ExportNotWritten:
        return wxTRANSLATE("Export scene failed.  The scene could not be written to \"%s\".");
    case TextId::ExportNotWrittenBecause:
        return wxTRANSLATE("Export scene failed.  The scene could not be written to \"%s\" (%s).");
    case TextId::RenderBuildFailed:
        return wxTRANSLATE("Rendering scene failed: %s.");
    case TextId::ExportBuildFailed:
        return wxTRANSLATE("Exporting scene failed: %s.");
    case TextId::ErrorTheLogNames:
        return wxTRANSLATE("an error the log names");
    case TextId::EngineRefusedSize:
        return wxTRANSLATE("the engine refused to render %s x %s pixels");
    case TextId::TextureLeftOut:
        return wxTRANSLATE("%s texture was left out of the render: %s.");
    case TextId::TexturesLeftOut:
        return wxTRANSLATE("%s textures were left out of the render: %s.");
    case TextId::NoTemporaryFolder:
        return wxTRANSLATE(
            "there is no temporary folder to write them to (the add-on makes it in the per-user data "
            "folder, and there is none)");
    case TextId::TemporaryFolderMissing:
        return wxTRANSLATE("the temporary folder %s does not exist");
    case TextId::PresetNotOpened:
        return wxTRANSLATE("The render preset \"%s\" could not be opened: the engine's own settings are used.");
    case TextId::PresetNotOpenedBecause:
        return wxTRANSLATE("The render preset \"%s\" could not be opened (%s): the engine's own settings are used.");
    case TextId::RayTracerUnnamed:
        return wxTRANSLATE(
            "The engine did not name its ray tracer, so the picture in progress could not be given its file.");
    case TextId::EngineDidNotAccept:
        return wxTRANSLATE("The engine did not accept %s.");
    case TextId::GeometryExportFailed:
        return wxTRANSLATE("Geometry export to Orvelle failed.");
    case TextId::EnvironmentNotWritten:
        return wxTRANSLATE("The environment and the sun could not be written to the engine scene.");
    case TextId::CamerasNotWritten:
        return wxTRANSLATE("The cameras could not be written to the engine scene.");
    case TextId::FileNotOpened:
        return wxTRANSLATE("it could not be opened");
    case TextId::FileNotAPicture:
        return wxTRANSLATE("it is not a picture");
    case TextId::FileCutShort:
        return wxTRANSLATE("it is cut short");
    case TextId::FileClaimsMorePixels:
        return wxTRANSLATE("it claims more pixels than its file can hold");
    case TextId::PreviewCouldNotStart:
        return wxTRANSLATE("The material preview could not start: %s.");
    case TextId::PreviewEndedWithError:
        return wxTRANSLATE("The material preview ended with an error: %s.");
    case TextId::SubjectLight:
        return wxTRANSLATE("the light \"%s\"");
    case TextId::SubjectMaterial:
        return wxTRANSLATE("the material \"%s\"");
    case TextId::SubjectComponent:
        return wxTRANSLATE("the component \"%s\"");
    case TextId::SubjectPlacements:
        return wxTRANSLATE("the placements of \"%s\"");
    case TextId::SubjectImage:
        return wxTRANSLATE("the image \"%s\"");
    case TextId::SubjectEnvironment:
        return wxTRANSLATE("the environment and the sun");
    case TextId::SubjectRenderSettings:
        return wxTRANSLATE("the render settings");
    case TextId::SubjectCameras:
        return wxTRANSLATE("the cameras");
    case TextId::SubjectOtherParts:
        return wxTRANSLATE("other parts of the scene");
    case TextId::SubjectsAndMore:
        return wxTRANSLATE("%s and %s more");
    case TextId::MenuRender:
        return wxTRANSLATE("Render");
    case TextId::MenuPointLightTool:
        return wxTRANSLATE("Point Light Tool");
    case TextId::MenuSpotLightTool:
        return wxTRANSLATE("Spot Light Tool");
    case TextId::MenuLightEditor:
        return wxTRANSLATE("Light Editor");
    case TextId::MenuMaterialEditor:
        return wxTRANSLATE("Material Editor");
    case TextId::MenuViewTool:
        return wxTRANSLATE("View Tool");
    case TextId::MenuOptions:
        return wxTRANSLATE("Options");
    case TextId::ToolbarSelectMaterial:
        return wxTRANSLATE("Select Material");
    case TextId::TipRender:
        return wxTRANSLATE("Open Orvelle Render");
    case TextId::TipPointLightTool:
        return wxTRANSLATE("Add new Orvelle Point Lights");
    case TextId::TipSpotLightTool:
        return wxTRANSLATE("Add new Orvelle Spot Lights");
    case TextId::TipLightEditor:
        return wxTRANSLATE("Open Orvelle Light Editor");
    case TextId::TipSelectMaterial:
        return wxTRANSLATE("Select a material in the model to edit in Orvelle Material Editor");
    case TextId::TipOptions:
        return wxTRANSLATE("Open Orvelle Options");
    case TextId::TipViewTool:
        return wxTRANSLATE("Position the scene's view");
    case TextId::CurrentView:
        return wxTRANSLATE("<Current View>");
    }
    // An id with no case here gives the empty string.
    return "";
}

wxString WordedText(const ExtensionText& text) {
    return Worded(text, 0);
}

wxString WordedLines(const ExtensionText* lines, int count) {
    wxString shown;
    // A null array or a count of zero or less gives an empty string; each line after the first is
    // preceded by a newline, and none is added at the end.
    for (int i = 0; lines && i < count; ++i) shown += (i ? "\n" : "") + WordedText(lines[i]);
    return shown;
}

wxString InFewWords(const wxString& sentence) {
    // Only the text before the first newline is kept, then trailing full stops and spaces are
    // removed, so "Done. \nmore" becomes "Done".
    wxString text = sentence.BeforeFirst('\n');
    while (!text.empty() && (text.Last() == '.' || text.Last() == ' ')) text.RemoveLast();
    const size_t space = text.find(' ');
    // With no space, or a first word shorter than two characters (as in "A file..."), the text is
    // returned as it is.
    if (space == wxString::npos || space < 2) return text;
    // The first word keeps its form when its first character is unchanged in lower case (already
    // lower, a digit or a sign) or when any later character changes, as in "NASA".
    const wxString first = text.Left(space);
    // A name or an abbreviation keeps its capitals.
    if (first.Left(1).Lower() == first.Left(1) || first.Mid(1).Lower() != first.Mid(1)) return text;
    // Only the first character is lowered: "Export failed" becomes "export failed".
    return first.Left(1).Lower() + text.Mid(1);
}

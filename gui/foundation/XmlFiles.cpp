#include "XmlFiles.h"

#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/wfstream.h>
#include <wx/xml/xml.h>

#include <string>

namespace XmlFiles {

bool Write(const wxXmlDocument& document, const wxString& file) {
    wxTempFileOutputStream out(file);
    if (!out.IsOk() || !document.Save(out, 1) || !out.Commit()) {
        out.Discard();
        wxLogError("Unable to write %s", file);
        return false;
    }
    return true;
}

bool IsWritableElementName(const wxString& name) {
    if (name.empty()) return false;
    // Asking the reader itself keeps this check exactly as strict as loading.
    const std::string text = ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><" + name + "/>").utf8_string();
    wxMemoryInputStream in(text.data(), text.size());
    wxLogNull quiet;
    wxXmlDocument document;
    return document.Load(in) && document.GetRoot() && document.GetRoot()->GetName() == name;
}

} // namespace XmlFiles

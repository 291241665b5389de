#pragma once
// The process-wide store of material templates, read once from the templates
// file of the plug-in folder: template categories in file order, each with its
// templates, and the categories' descriptions.

#include "MaterialTemplate.h"
#include "reference_data.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <map>
#include <vector>

class MaterialTemplateManager : public reference_data {
public:
    // The store, read from the templates file on first use (empty when there is
    // none). No reference is added; hold one to keep it past a later Load.
    static MaterialTemplateManager* Get();
    // Replaces the store with the file's templates; a file that is missing, not
    // readable or not a templates file leaves the store as it is.
    static void Load(const wxString& path);
    // The file's templates in a new store (count 0); null when the file is
    // missing, not readable or not a templates file.
    static MaterialTemplateManager* Read(const wxString& path);
    // The templates file of the plug-in folder; its base name passes through the
    // catalogue, so a language can name a file of its own.
    static wxString DefaultPath();
    // Drops the store; the next Get reads the file again.
    static void Forget();

    int GetCategoryCount() const { return static_cast<int>(categories.size()); }
    // Empty, 0 or null for an index outside the lists.
    wxString GetCategoryName(int index) const;
    wxString GetCategoryDescription(const wxString& category) const;
    int GetTemplateCount(int category) const;
    MaterialTemplate* GetTemplate(int category, int index) const;

    // "Type: " with the category and name of the first template of that alias,
    // or "Unknown"; the custom label names "Custom" in place of the template.
    wxString GetTypeLabel(const wxString& alias) const;
    wxString GetCustomTypeLabel(const wxString& alias) const;

private:
    void Add(MaterialTemplate* recipe);
    void ReadDescription(wxXmlNode* node);
    const MaterialTemplate* FindByAlias(const wxString& alias) const;

    wxArrayString categories;
    std::vector<std::vector<reference_pointer<MaterialTemplate>>> templates;
    std::map<wxString, wxString> descriptions;
};

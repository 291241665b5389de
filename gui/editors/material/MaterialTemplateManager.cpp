/*
 * Keeps one shared MaterialTemplateManager in a function-local static reference_pointer. Get
 * builds an empty store on first use and asks Load to replace it with what Read parses from
 * DefaultPath. Read fills a new store by passing each template element to Add, which groups
 * templates by category in first-seen order, and each description element to ReadDescription. The
 * lookups check their indexes and return empty results outside them.
 */
#include "MaterialTemplateManager.h"

#include "PathsManager.h"
#include "XmlFiles.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/xml/xml.h>

namespace {

// Constructed on first call.
reference_pointer<MaterialTemplateManager>& Instance() {
    static reference_pointer<MaterialTemplateManager> store;
    return store;
}

} // namespace

MaterialTemplateManager* MaterialTemplateManager::Get() {
    reference_pointer<MaterialTemplateManager>& store = Instance();
    // An empty store is installed first, so Get returns a store even when the file fails; store
    // refers to the static itself, so it already holds whatever Load installed.
    if (!store) {
        store = new MaterialTemplateManager;
        Load(DefaultPath());
    }
    return store.get();
}

void MaterialTemplateManager::Forget() {
    Instance().Release();
}

wxString MaterialTemplateManager::DefaultPath() {
    const PathsManager* paths = PathsManager::Get();
    if (!paths) return {};
    // Without a PathsManager the path is empty and Read refuses it.
    return wxFileName(paths->GetPluginDir(), _("materials_eng"), "dat").GetFullPath();
}

void MaterialTemplateManager::Load(const wxString& path) {
    if (MaterialTemplateManager* store = Read(path)) Instance() = store;
}

MaterialTemplateManager* MaterialTemplateManager::Read(const wxString& path) {
    if (path.empty() || !wxFileName::FileExists(path)) return nullptr;
    wxXmlDocument document;
    if (!XmlFiles::Load(document, path)) return nullptr;
    wxXmlNode* root = document.GetRoot();
    // Only this rejection logs a warning; a missing file returns null without one.
    if (root->GetName() != "templates") {
        wxLogWarning(_("%s is not a templates file; no templates are offered."), path);
        return nullptr;
    }
    auto* store = new MaterialTemplateManager;
    for (wxXmlNode* child = root->GetChildren(); child; child = child->GetNext()) {
        if (child->GetType() != wxXML_ELEMENT_NODE) continue;
        if (child->GetName() == "template") {
            reference_pointer<MaterialTemplate> recipe(new MaterialTemplate);
            recipe->Read(child);
            store->Add(recipe.get());
        } else if (child->GetName() == "description") {
            store->ReadDescription(child);
        }
    }
    return store;
}

void MaterialTemplateManager::Add(MaterialTemplate* recipe) {
    // Category names match case-sensitively, so "Metal" and "metal" are two categories; categories
    // and templates stay parallel, e.g. categories A, B, A give [A, B] with two templates under A.
    int index = categories.Index(recipe->GetCategory(), true);
    if (index == wxNOT_FOUND) {
        categories.Add(recipe->GetCategory());
        templates.emplace_back();
        index = static_cast<int>(categories.size()) - 1;
    }
    templates[static_cast<std::size_t>(index)].emplace_back(recipe);
}

void MaterialTemplateManager::ReadDescription(wxXmlNode* node) {
    wxString category;
    wxString text;
    // Both attributes are needed; a later description of the same category replaces the earlier
    // one.
    if (node->GetAttribute("category", &category) && node->GetAttribute("text", &text)) descriptions[category] = text;
}

wxString MaterialTemplateManager::GetCategoryName(int index) const {
    if (index < 0 || index >= GetCategoryCount()) return {};
    return categories[static_cast<std::size_t>(index)];
}

wxString MaterialTemplateManager::GetCategoryDescription(const wxString& category) const {
    const auto found = descriptions.find(category);
    return found == descriptions.end() ? wxString() : found->second;
}

int MaterialTemplateManager::GetTemplateCount(int category) const {
    if (category < 0 || category >= GetCategoryCount()) return 0;
    return static_cast<int>(templates[static_cast<std::size_t>(category)].size());
}

MaterialTemplate* MaterialTemplateManager::GetTemplate(int category, int index) const {
    // GetTemplateCount gives 0 for a bad category, so this one check also rejects the category.
    if (index < 0 || index >= GetTemplateCount(category)) return nullptr;
    return templates[static_cast<std::size_t>(category)][static_cast<std::size_t>(index)].get();
}

const MaterialTemplate* MaterialTemplateManager::FindByAlias(const wxString& alias) const {
    // Categories in file order, then templates within each: the first match wins.
    for (const auto& category : templates)
        for (const auto& recipe : category)
            if (recipe->GetAlias() == alias) return recipe.get();
    return nullptr;
}

wxString MaterialTemplateManager::GetTypeLabel(const wxString& alias) const {
    const MaterialTemplate* recipe = FindByAlias(alias);
    if (!recipe) return _("Type: ") + _("Unknown");
    // Example: category "Metal" and name "Chrome" give "Type: Metal[Chrome]".
    return _("Type: ") + recipe->GetCategory() + "[" + recipe->GetName() + "]";
}

wxString MaterialTemplateManager::GetCustomTypeLabel(const wxString& alias) const {
    const MaterialTemplate* recipe = FindByAlias(alias);
    if (!recipe) return _("Type: ") + _("Unknown");
    return _("Type: ") + recipe->GetCategory() + "[" + _("Custom") + "]";
}

/*
 * Answers the scene iterator's questions from public lists that a test fills before use: light
 * definitions, material names, pages (starting with one current-view entry) and layers with their
 * rendered flags. Calls that act on the model always report success and only write a log line.
 * Out-of-range indexes are handled differently by kind: lights, pages and layers go through at()
 * and throw, while materials answer nullptr or an empty name.
 */
#pragma once
// The model's lists as the scene iterator hands them out: its lights (one entry a definition, with the count of its
// instances), its materials by name, its pages and layers. What the GUI asks of it that acts on the model (select a
// light, collect the lights, edit a material, reset every material) goes into the log when one is given.

#include "RecordingMaterial.h"
#include "ILight.h"
#include "ISceneIterator.h"
#include "ITemplateMaterial.h"

#include <wx/string.h>

#include <cwchar>
#include <string>
#include <utility>
#include <vector>

namespace orvelle::testkit {

class RecordingScene : public orvelle::iface::ISceneIterator {
public:
    using Log = std::vector<std::string>;

    // One light entry: the light answered by GetLight and GetLightName, and the count answered by
    // GetLightInstanceCount.
    struct Definition {
        reference_pointer<orvelle::iface::ILight> light;
        int instances;
    };

    // Without a log the scene still answers every call but records nothing.
    explicit RecordingScene(Log* log = nullptr) : log(log) {}

    bool SelectLight(orvelle::iface::ILight* light) override {
        wchar_t name[64] = {};
        light->GetName(name, 64);
        // The zero-filled buffer leaves an empty name when GetName writes nothing; an entry reads,
        // e.g., "select Lamp".
        Record("select " + wxString(name).ToStdString());
        return true;
    }
    bool CollectLights() override {
        Record("collect");
        return true;
    }
    int GetLightCount() override { return static_cast<int>(definitions.size()); }
    orvelle::iface::ILight* GetLight(int index) override { return definitions.at(index).light.get(); }
    void GetLightName(int index, wchar_t* buffer, int length) override {
        definitions.at(index).light->GetName(buffer, length);
    }
    int GetLightInstanceCount(int index) override { return definitions.at(index).instances; }

    bool EditMaterial(orvelle::iface::ITemplateMaterial* material) override {
        wchar_t name[64];
        material->GetName(name, 64);
        // The entry carries the material's reference count, e.g. "edit Oak held by 1", so a test
        // can see how many holders the material had while it was edited.
        Record("edit " + wxString(name).ToStdString() + " held by " + std::to_string(material->ReferenceCount()));
        return true;
    }
    int GetMaterialCount() override { return static_cast<int>(materials.size()); }
    orvelle::iface::ITemplateMaterial* GetMaterial(int index) override {
        if (index < 0 || index >= GetMaterialCount()) return nullptr;
        // Each call builds a new RecordingMaterial from the stored name rather than handing out a
        // shared one.
        return new RecordingMaterial(materials[static_cast<std::size_t>(index)]);
    }
    void GetMaterialName(int index, wchar_t* buffer, int length) override {
        // An out-of-range index copies an empty string, so the buffer still ends terminated.
        Copy(index >= 0 && index < GetMaterialCount() ? materials[static_cast<std::size_t>(index)] : L"", buffer,
             length);
    }
    bool IsMaterialConfigured(int) override { return false; }
    orvelle::iface::ITemplateMaterial* FindMaterial(const wchar_t*) override { return nullptr; }
    void ResetAllMaterials() override { Record("reset all"); }
    void SetAllUseWireframe(bool) override {}

    int GetPageCount() override { return static_cast<int>(pages.size()); }
    void GetPageName(int index, wchar_t* buffer, int length) override { Copy(pages.at(index), buffer, length); }
    int GetLayerCount() override { return static_cast<int>(layers.size()); }
    void GetLayerName(int index, wchar_t* buffer, int length) override { Copy(layers.at(index).first, buffer, length); }
    bool GetLayerRendered(int index) override { return layers.at(index).second; }
    void SetLayerRendered(int index, bool rendered) override { layers.at(index).second = rendered; }

    Log* log;
    std::vector<Definition> definitions;
    std::vector<std::wstring> materials;
    std::vector<std::wstring> pages{L"<Current View>"};
    std::vector<std::pair<std::wstring, bool>> layers;

private:
    void Record(const std::string& entry) {
        if (log) log->push_back(entry);
    }
    static void Copy(const std::wstring& text, wchar_t* buffer, int length) {
        if (length <= 0) return;
        // Keeps room for the terminator: length 4 with "<Current View>" copies "<Cu" and then
        // L'\0'; a length of 0 or less leaves the buffer untouched.
        const std::wstring cut = text.substr(0, static_cast<std::size_t>(length - 1));
        std::copy(cut.begin(), cut.end(), buffer);
        buffer[cut.size()] = L'\0';
    }
};

} // namespace orvelle::testkit

#pragma once
// The model's render settings ("KT_Render"), as the render object reads and changes
// them: the preset, the export and update methods and the animation type.

#include "Markable.h"
#include "ModelSettings.h"
#include "reference_data.h"

#include <ruby.h>

#include <string>

namespace orvelle {
class RenderLog;

class RenderSettings {
public:
    static constexpr const char* kDefaultPreset = "RenderSettings/Express/1) Easy/02. Low.xml";

    // The log outlives the settings.
    RenderSettings(VALUE model, iface::IMarkList* owner, RenderLog& log);
    ~RenderSettings();
    RenderSettings(const RenderSettings&) = delete;
    RenderSettings& operator=(const RenderSettings&) = delete;

    // The preset a render uses: the stored one, or the default for a stored value no
    // file could be named by (said once in the log; the model keeps its value).
    std::wstring UsedPreset();
    // The engine's render settings file of the preset: a relative name lies in the
    // plug-in folder, and a path of another machine's plug-in folder is found in this
    // one.
    std::string PresetFile();
    // Stores the preset; false when that changed nothing.
    bool SetPreset(const wchar_t* path);

    int GetExport() const;
    void SetExport(int method);
    int GetContent() const;
    void SetContent(int method);
    int GetAnimationType() const;
    void SetAnimationType(int type);

    // The model was closed: the settings read as defaults and change nothing from now on.
    void LetGoOfModel();

private:
    // The stored preset, or the default while none is stored; false when the model
    // stores a value no file could be named by (another kind, too long, control
    // characters), which leaves the default in `preset`.
    bool StoredPreset(std::wstring& preset) const;

    reference_pointer<ModelSettings> settings_;
    RenderLog& log_;
    bool presetRefusalTold_ = false;
};

} // namespace orvelle

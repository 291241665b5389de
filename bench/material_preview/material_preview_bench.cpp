// The material editor's preview of an edit, timed from the edit to the new
// picture on screen, every timer included: the editor's wait for the edits to
// settle (asked for: MaterialChannelEdit::PreviewDelayMs), the preview's start,
// the engine's render of the preview scene and the picture's way to the
// window. The editor runs on the sample room with the real extension and the
// engine stand-in, in a real window.
//
// Its floor is the asked-for wait plus what the preview takes from a restart
// without it (`restart_ms`, measured in the same iterations): `over_floor_ms`
// is what the edit's way adds to both, the goal at most 100 ms. "load" is the
// machine's one-minute load average at the end.

#include "Context.h"
#include "EmbeddedRuby.h"
#include "EngineTestSupport.h"
#include "EventPump.h"
#include "GuiInterop.h"
#include "IPreviewRender.h"
#include "IRender.h"
#include "ImageCanvas.h"
#include "MaterialChannelEdit.h"
#include "MaterialMisc.h"
#include "MaterialOnyx.h"
#include "MaterialTemplateManager.h"
#include "OptionsManager.h"
#include "OrvelleApp.h"
#include "AppObject.h"
#include "PathsManager.h"
#include "SendEditorEvent.h"
#include "TemporaryFolder.h"
#include "ToolkitEnvironment.h"
#include "ovEvents.h"
#include "ovMaterialPreview.h"

#include <benchmark/benchmark.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

double LoadAverage() {
    double load[1] = {0};
    return getloadavg(load, 1) == 1 ? load[0] : -1.0;
}

// The window's loop, as the host runs it (events, timers, drawing), a short pause after each turn.
constexpr std::chrono::microseconds kTurnPause{200};

// The identity of the canvas's picture: a new picture is a new bitmap.
const void* ShownPicture(ovMaterialPreview* preview) {
    const wxBitmap* bitmap = preview->GetCanvas()->GetBitmap();
    return bitmap && bitmap->IsOk() ? bitmap->GetRefData() : nullptr;
}

// Turns the loop until a picture other than `before` is shown and the preview has
// stopped; false after a minute.
bool NewPictureShown(ovMaterialPreview* preview, const void* before) {
    const auto limit = Clock::now() + std::chrono::minutes(1);
    while (ShownPicture(preview) == before || preview->IsPolling()) {
        if (Clock::now() > limit) return false;
        orvelle::testkit::Turns(1, kTurnPause);
    }
    return true;
}

orvelle::OrvelleApp* g_app = nullptr;

// The editor the add-on's requests reach, as the controller hands them on.
MaterialBase* g_editor = nullptr;
void OpenInEditor(orvelle::iface::ITemplateMaterial* material, orvelle::iface::ISketchupContext* context) {
    if (g_editor) g_editor->SetMaterial(material, context);
}

void BM_EditToPicture(benchmark::State& state) {
    orvelle::testkit::Eval("require 'host'; Host.reset!; Sketchup.file_new; load '" ORVELLE_SOURCE_DIR
                           "/examples/sample_room.rb'; SampleRoom.build");
    reference_pointer<orvelle::Context> context(
        new orvelle::Context(g_app, orvelle::testkit::Eval("Sketchup.active_model"), 5, g_app));
    auto* editor = new MaterialOnyx(nullptr, wxPoint(40, 40), wxSize(400, 675));
    g_editor = editor;
    g_app->GetGuiInterop()->OpenMaterialDialog = &OpenInEditor;
    editor->Show();
    context->OpenMaterialEditor(orvelle::testkit::Eval("Sketchup.active_model.materials['Walnut']"));
    ovMaterialPreview* preview = editor->GetPreview();
    double editMs = 0, restartMs = 0;
    bool shown = true;
    for (auto _ : state) {
        // Untimed: whatever the opening or the iteration before started has ended.
        shown = shown && NewPictureShown(preview, nullptr);
        const void* before = ShownPicture(preview);
        const auto t0 = Clock::now();
        preview->Restart();
        shown = shown && NewPictureShown(preview, before);
        const auto t1 = Clock::now();
        before = ShownPicture(preview);
        const auto t2 = Clock::now();
        SendEditorEvent(editor->GetChannelPanel()->GetMiscPanel(), ovEVT_MATERIAL_PROPERTY_CHANGED);
        shown = shown && NewPictureShown(preview, before);
        const auto t3 = Clock::now();
        restartMs += Milliseconds(t0, t1);
        editMs += Milliseconds(t2, t3);
        state.SetIterationTime(Milliseconds(t2, t3) / 1000.0);
    }
    if (!shown) state.SkipWithError("a preview picture never came");
    const double n = static_cast<double>(state.iterations() > 0 ? state.iterations() : 1);
    state.counters["edit_to_screen_ms"] = editMs / n;
    state.counters["settle_wait_ms"] = MaterialChannelEdit::PreviewDelayMs;
    state.counters["restart_ms"] = restartMs / n;
    state.counters["over_floor_ms"] = (editMs - restartMs) / n - MaterialChannelEdit::PreviewDelayMs;
    state.counters["load"] = LoadAverage();
    editor->SetMaterial(nullptr, nullptr);
    editor->Destroy();
    g_editor = nullptr;
    g_app->GetGuiInterop()->OpenMaterialDialog = nullptr;
    orvelle::testkit::Turns(10, kTurnPause);
    context->GetRender()->GetPreviewRender()->StopAndWait();
}

BENCHMARK(BM_EditToPicture)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    ORVELLE_START_EMBEDDED_RUBY(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const orvelle::testkit::TemporaryFolder folder("orvelle-preview-bench");
    const wxString data = wxString(folder.Path().string()) + "/";
    if (!orvelle::testkit::StartToolkit()) {
        std::fprintf(stderr, "material_preview_bench: no display for the editor\n");
        return 1;
    }
    wxLog::EnableLogging(false);
    if (!orvelle::testkit::StartEngine()) {
        std::fprintf(stderr, "the engine stand-in did not start from %s\n", ORVELLE_PLUGIN_DIR);
        return 1;
    }
    g_app = orvelle::ruby::AppOfValue(orvelle::testkit::Eval("$bench_owner = OrvelleLib.new"));
    PathsManager::Create(ORVELLE_PLUGIN_DIR "/", data, data, data);
    OptionsManager::Get().SetDefaults(ORVELLE_PLUGIN_DIR, "");
    OptionsManager::Get().PreviewSelect = 0;
    MaterialTemplateManager::Forget();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    orvelle::testkit::StopToolkit();
    ruby_cleanup(0);
    return 0;
}

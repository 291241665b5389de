#pragma once
// The render object of a fresh model's context against the engine stand-in, with the
// GUI's side recorded: its messages and questions, a render listener, image buffers.
#include "AddOnInRoom.h"
#include "EmbeddedRuby.h"
#include "SampleRoom.h"

#include "Context.h"
#include "EngineLibrary.h"
#include "EngineTestSupport.h"
#include "GuiInterop.h"
#include "ICamera.h"
#include "IRenderProcess.h"
#include "KerkytheaEchoTest.h"
#include "OrvelleApp.h"
#include "OrvelleLibBinding.h"
#include "Render.h"
#include "ResourceCollection.h"
#include "RenderNumbers.h"
#include "RenderWait.h"
#include "RubyCalls.h"
#include "TemporaryFolder.h"
#include "TestWait.h"
#include "WordedTexts.h"
#include "Win32Library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace render_test {

using orvelle::testkit::Eval;

// The GUI's message and question exports, recording.
struct Message {
    std::wstring text;
    int kind;
};
inline std::vector<Message> messages;
inline std::vector<std::wstring> questions;
inline std::deque<bool> answers;

inline void RecordMessage(const wchar_t* text, int kind) {
    messages.push_back({text, kind});
}

inline bool AnswerQuestion(const wchar_t* text) {
    questions.emplace_back(text);
    if (answers.empty()) return false;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
}

// The texts of the list as the GUI library words them (in English), so that a test reads what the user would; a
// line each, as the GUI shows them.
inline void RecordText(const orvelle::iface::ExtensionText* lines, int count, int kind) {
    std::wstring text;
    for (int i = 0; i < count; ++i) text += (i ? L"\n" : L"") + WordedText(lines[i]).ToStdWstring();
    RecordMessage(text.c_str(), kind);
}

inline bool AnswerText(const orvelle::iface::ExtensionText* text) {
    return AnswerQuestion(WordedText(*text).ToStdWstring().c_str());
}

inline bool HasMessage(const std::wstring& text, int kind) {
    return std::any_of(messages.begin(), messages.end(),
                       [&](const Message& m) { return m.text == text && m.kind == kind; });
}

inline bool HasMessageStarting(const std::wstring& start, int kind) {
    return std::any_of(messages.begin(), messages.end(),
                       [&](const Message& m) { return m.text.starts_with(start) && m.kind == kind; });
}

// The render manager's side of a render, recording what reaches it and from where.
class RecordingProcess : public orvelle::iface::IRenderProcess {
public:
    bool Start(int) override { return true; }
    void Stop() override {}
    bool Pause() override { return true; }
    bool Resume() override { return true; }
    void NotifyFinished() override {
        std::lock_guard lock(mutex_);
        calls_.push_back("finished");
        thread_ = std::this_thread::get_id();
    }
    void NotifyFrameReady() override {
        std::lock_guard lock(mutex_);
        calls_.push_back("frame ready");
    }
    bool IsActive() override { return active; }

    std::vector<std::string> Calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    std::thread::id NotifyingThread() const {
        std::lock_guard lock(mutex_);
        return thread_;
    }

    std::atomic<bool> active{true};

private:
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
    std::thread::id thread_;
};

// A buffer of the GUI, recording the fill.
class RecordingData : public orvelle::iface::RenderData {
public:
    explicit RecordingData(int kind) : kind_(kind) {}
    int GetSuperSamplingX() const override { return superX; }
    void SetSuperSamplingX(int factor) override { superX = factor; }
    int GetSuperSamplingY() const override { return superY; }
    void SetSuperSamplingY(int factor) override { superY = factor; }
    float GetIntensityScale() const override { return scale; }
    void SetIntensityScale(float value) override { scale = value; }
    int GetWidth() const override { return width; }
    void SetWidth(int value) override { width = value; }
    int GetHeight() const override { return height; }
    void SetHeight(int value) override { height = value; }
    int GetRenderKind() const override { return kind_; }

    int superX = 0, superY = 0, width = 0, height = 0;
    float scale = 0;
    std::vector<float> pixels;
    int fills = 0;

private:
    int kind_;
};

inline bool CopyPixels(orvelle::iface::RenderData* target, const float* rgb, int width, int height) {
    auto* data = static_cast<RecordingData*>(target);
    data->width = width;
    data->height = height;
    data->pixels.assign(rgb, rgb + static_cast<std::size_t>(width) * height * 3);
    ++data->fills;
    return true;
}

template <class Function>
inline Function Control(const char* name) {
    return reinterpret_cast<Function>(win32::GetProcAddress(win32::GetModuleHandleW(L"KerkytheaEcho.so"), name));
}

inline void SetNeverStart(bool on) {
    Control<decltype(&KSDKTest_SetNeverStart)>("KSDKTest_SetNeverStart")(on);
}

// No render runs and the last one's completion callback has returned: every notification it sends has arrived.
inline bool EngineIdle() {
    return Control<decltype(&KSDKTest_IsIdle)>("KSDKTest_IsIdle")();
}

template <class Condition>
inline bool Eventually(Condition condition) {
    return orvelle::testkit::WaitUntil(
        condition, [] {}, std::chrono::milliseconds(5));
}

inline void WaitUntilEngineIdle() {
    orvelle::thea::Engine().StopRendering();
    ASSERT_TRUE(Eventually(EngineIdle)) << "the render and its callback end";
}

inline std::string TempPath(const std::string& name) {
    static const orvelle::testkit::TemporaryFolder folder("ov_render");
    return (folder / name).string();
}

inline std::wstring Wide(const std::string& text) {
    return std::wstring(text.begin(), text.end());
}

// A preset whose render lasts until it is stopped.
inline std::string EndlessPreset() {
    static const std::string path = [] {
        const std::string file = TempPath("endless.xml");
        std::ofstream(file) << R"(<?xml version="1.0" encoding="UTF-8"?>
<RenderSettings Format="KerkytheaEcho 1">
  <Object Name="Ray Tracers" Kind="Ray Tracers" Type="Fixed">
    <Parameter Name="Active" Type="String" Value="Standard Ray Tracer"/>
    <Object Name="Standard Ray Tracer" Kind="Standard Ray Tracer" Type="Ray Tracer">
      <Parameter Name="Super Sampling" Type="String" Value="None"/>
      <Parameter Name="Max Passes" Type="Integer" Value="1000000"/>
    </Object>
  </Object>
</RenderSettings>
)";
        return file;
    }();
    return path;
}

// A small triangle far from the view.
inline void AddTriangle() {
    const orvelle::thea::EngineTable& engine = orvelle::thea::Engine();
    const int model = engine.AddModel("triangle");
    ASSERT_GE(model, 0);
    ASSERT_TRUE(engine.SetModelTriangularMesh(model));
    const float vertices[9] = {1000, 1000, -1000, 1001, 1000, -1000, 1000, 1001, -1000};
    const int indices[3] = {0, 1, 2};
    ASSERT_TRUE(engine.SetMeshVertexList(model, 3, vertices));
    ASSERT_TRUE(engine.SetMeshIndexList(model, 3, indices));
}

inline int waitSteps = 0;
inline void CountStep() {
    ++waitSteps;
}

class RenderObjectTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(orvelle::testkit::StartEngine());
        Eval("require 'host'; Host.reset!; Sketchup.file_new; $console = Host::Console.install.clear");
        ASSERT_TRUE(addOn_.Open("$render_owner", orvelle::testkit::Application::Kept));
        app_ = addOn_.app;
        app_->GetGuiInterop()->SendRenderMessage = &RecordMessage;
        app_->GetGuiInterop()->SendRenderQuestion = &AnswerQuestion;
        app_->GetGuiInterop()->SendRenderText = &RecordText;
        app_->GetGuiInterop()->AskRenderText = &AnswerText;
        messages.clear();
        questions.clear();
        answers.clear();
        waitSteps = 0;
        // Where the GUI's helper puts the textures the engine reads.
        orvelle::ResourceCollection::Instance()->SetTempFolder(Wide(TempPath("")));
        render_ = dynamic_cast<orvelle::Render*>(addOn_.render);
        ASSERT_NE(render_, nullptr);
        orvelle::testkit::SetRenderSize(render_, 32, 24);
    }
    void TearDown() override {
        SetNeverStart(false);
        WaitUntilEngineIdle();
        orvelle::SetEngineWaitStep(nullptr);
        context_.Release();
        app_->GetGuiInterop()->SendRenderMessage = nullptr;
        app_->GetGuiInterop()->SendRenderQuestion = nullptr;
        app_->GetGuiInterop()->SendRenderText = nullptr;
        app_->GetGuiInterop()->AskRenderText = nullptr;
        app_->GetGuiInterop()->GetUIHelperObject = nullptr;
        orvelle::ResourceCollection::Instance()->SetTempFolder(L"");
    }

    // The sample room under the lowest preset, each of the engine's waits counted.
    void OpenSampleRoom() {
        orvelle::SetEngineWaitStep(&CountStep);
        orvelle::testkit::BuildSampleRoom();
        render_->SetPreset(orvelle::testkit::kLowestPreset);
    }

    // A scene with geometry that renders until stopped: built once anew with the endless
    // preset, given a triangle, and then kept by the update method "Camera Only".
    void PrepareEndlessScene() {
        render_->SetPreset(Wide(EndlessPreset()).c_str());
        const std::string path = TempPath("first_build.xml");
        ASSERT_TRUE(render_->ExportScene(Wide(path).c_str(), 0, 1));
        std::filesystem::remove(path);
        AddTriangle();
        render_->SetContent(2);
    }

    // The whole model rendered by the export method, the engine's calls logged, until the engine stops.
    void RenderWholeModel(int method) {
        render_->SetExport(method);
        render_->SetContent(0);
        orvelle::testkit::StartLog();
        ASSERT_TRUE(StartRender(process_));
        ASSERT_TRUE(Eventually([] { return !orvelle::thea::Engine().IsRendering(); }));
    }

    // Starts as the render manager does: caches reset, then the start.
    bool StartRender(RecordingProcess& process) {
        render_->ResetIrradianceCache();
        return render_->Start(0, &process, 2);
    }

    orvelle::OrvelleApp* app_ = nullptr;
    // Outlives the context, as the render manager outlives its render object.
    RecordingProcess process_;
    orvelle::testkit::AddOnInRoom addOn_;
    reference_pointer<orvelle::Context>& context_ = addOn_.context;
    orvelle::Render* render_ = nullptr;
};

} // namespace render_test

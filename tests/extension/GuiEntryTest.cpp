// The GUI's calls into the extension when the host raises: every interface answers its
// failure value, the error reaches the report sink once, and nothing is left held.
#include "EmbeddedRuby.h"

#include "Camera.h"
#include "Context.h"
#include "Environment.h"
#include "GuiEntry.h"
#include "NullUIHelper.h"
#include "RenderNumbers.h"
#include "OrvelleApp.h"
#include "AppObject.h"
#include "Tonemap.h"
#include "rubyAttributeDictionary.h"
#include "rubyMaterial.h"
#include "rubyOperation.h"
#include "rubyPointLight.h"
#include "theaLibrary.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using orvelle::testkit::Eval;

namespace {

namespace ruby = orvelle::ruby;

// The text of each report, in order; it is cleared in SetUp and before each case's call.
std::vector<std::string> reports;
void Record(const char* text) {
    // The text is copied, so a stored report does not depend on the caller's buffer.
    reports.emplace_back(text);
}

// A GUI helper whose library scan fails in C++, not in Ruby.
class FailingScan : public orvelle::testkit::NullUIHelper {
public:
    // The failure is a C++ exception raised during the scan, with no Ruby method broken.
    void ScanLibrary(orvelle::iface::ILibrary*, const wchar_t*) override { throw std::runtime_error("scan failed"); }
};

// One of each adapter the GUI is handed, over a fresh model's material, light and model.
struct Adapters {
    // Every adapter wraps the same fresh model, or the globals $m and $light that SetUp-style Eval
    // creates first. The library is built with nullptr and the failing helper.
    explicit Adapters(orvelle::OrvelleApp* app)
        : model(Eval("Sketchup.active_model")),
          material(new ruby::rubyMaterial(Eval("$m"), nullptr, app)),
          dictionary(new ruby::rubyAttributeDictionary(Eval("$m"), app)),
          light(new ruby::rubyPointLight(Eval("$light"), app)),
          camera(new orvelle::Camera(model, app)),
          tonemap(new orvelle::Tonemap(model, app)),
          environment(new orvelle::Environment(model, app)),
          operation(new ruby::rubyOperation(model, app)),
          context(new orvelle::Context(app, model, 99, app)),
          helper(new FailingScan),
          library(new orvelle::thea::theaLibrary(nullptr, helper.get())) {}

    // Every value cell the adapters hold between calls.
    std::size_t Cells() const {
        // Sums the value cells of eight adapters; the library and helper are not counted.
        std::size_t cells = 0;
        for (const Markable* m :
             std::initializer_list<const Markable*>{material.get(), dictionary.get(), light.get(), camera.get(),
                                                    tonemap.get(), environment.get(), operation.get(), context.get()})
            cells += m->Values()->CellCount();
        return cells;
    }
    // The reference counts of five adapters, compared before and after each failing call.
    std::vector<int> Counts() const {
        return {material->ReferenceCount(), light->ReferenceCount(), camera->ReferenceCount(),
                environment->ReferenceCount(), context->ReferenceCount()};
    }

    VALUE model;
    reference_pointer<ruby::rubyMaterial> material;
    reference_pointer<ruby::rubyAttributeDictionary> dictionary;
    reference_pointer<ruby::rubyPointLight> light;
    reference_pointer<orvelle::Camera> camera;
    reference_pointer<orvelle::Tonemap> tonemap;
    reference_pointer<orvelle::Environment> environment;
    reference_pointer<ruby::rubyOperation> operation;
    reference_pointer<orvelle::Context> context;
    reference_pointer<FailingScan> helper;
    reference_pointer<orvelle::thea::theaLibrary> library;
};

std::wstring Text(const std::function<void(wchar_t*, int)>& copy) {
    // The buffer starts as "untouched", so a copy that writes nothing shows as that text rather
    // than as an empty string.
    wchar_t buffer[64] = L"untouched";
    copy(buffer, 64);
    return buffer;
}

// What the host answers without the broken method (the original method on the object).
std::string Stored(const std::string& object, const std::string& dictionary, const std::string& key) {
    // The class's own get_attribute is called through a bound method, skipping any singleton
    // override the test installed. inspect turns a missing key into "nil".
    VALUE text = Eval("o = " + object + "; o.class.instance_method(:get_attribute).bind(o).call('" + dictionary +
                      "', '" + key + "').inspect");
    // The explicit length copies exactly the bytes of the Ruby string.
    return std::string(RSTRING_PTR(text), RSTRING_LEN(text));
}

class GuiEntryTest : public testing::Test {
protected:
    void SetUp() override {
        app_ = ruby::AppOfValue(Eval("$guard_owner ||= OrvelleLib.new"));
        ASSERT_NE(app_, nullptr);
        // SetUnboundReport returns the previous sink, which TearDown puts back.
        previous_ = orvelle::SetUnboundReport(&Record);
        reports.clear();
    }
    void TearDown() override { orvelle::SetUnboundReport(previous_); }

    orvelle::OrvelleApp* app_ = nullptr;
    orvelle::UnboundReport previous_ = nullptr;
};

TEST_F(GuiEntryTest, AHostErrorAnswersTheFailureValueAndIsReportedOnce) {
    // The failure values come from the table: 0 for numbers, "" for names and images, 1 for the
    // host alpha, "<light>" for a light's name, nullptr for a conversion, 5 for the sun
    // multiplier, and false or unchanged outputs for reads.
    struct Case {
        const char* name;
        const char* object; // the host object whose method raises "host down" (empty: none)
        const char* method;
        const char* reported; // text the one report carries
        std::function<void(Adapters&)> call;
    } cases[] = {
        {"material parameter", "$m", "get_attribute", "host down",
         [](Adapters& a) {
             EXPECT_EQ(a.material->GetFloatParameter(orvelle::iface::ParamShine), 0.f);
         }},
        {"material name", "$m", "name", "host down",
         [](Adapters& a) {
             EXPECT_EQ(Text([&](wchar_t* b, int n) { a.material->GetName(b, n); }), L"");
         }},
        {"material type", "$m", "set_attribute", "host down",
         [](Adapters& a) {
             a.material->SetType(orvelle::iface::TypePlastic);
             // "nil" shows the type write never reached the material.
             EXPECT_EQ(Stored("$m", "KT_mat", "type"), "nil");
         }},
        {"channel colour", "$m", "set_attribute", "host down",
         [](Adapters& a) {
             // GetChannel still works; only SetColor's write through set_attribute raises.
             a.material->GetChannel(orvelle::iface::ChannelDiffuse)->SetColor(0.1f, 0.2f, 0.3f);
             EXPECT_EQ(Stored("$m", "KT_Mat_c0", "red"), "nil");
         }},
        {"host channel alpha", "$m", "alpha", "host down",
         [](Adapters& a) {
             EXPECT_EQ(a.material->GetChannel(orvelle::iface::ChannelSketchup)->GetAlpha(), 1.f);
         }},
        {"attribute dictionary", "$m", "get_attribute", "host down",
         [](Adapters& a) {
             int out = -7;
             // The refused read leaves out at -7.
             EXPECT_FALSE(a.dictionary->GetInt(L"Orvelle", L"anything", &out));
             EXPECT_EQ(out, -7);
         }},
        {"light name", "$light_def", "get_attribute", "host down",
         [](Adapters& a) {
             EXPECT_EQ(Text([&](wchar_t* b, int n) { a.light->GetName(b, n); }), L"<light>");
         }},
        {"light colour and proxy", "$light_def", "entities", "host down",
         [](Adapters& a) {
             // SetColor returns nothing, so the single report and the unchanged counts and cells
             // are the only checks.
             a.light->SetColor(0.5f, 0.25f, 1.f);
         }},
        {"light conversion", "$light_def", "entities", "host down",
         [](Adapters& a) {
             EXPECT_EQ(a.light->ConvertToSpotLight(), nullptr);
         }},
        {"camera viewport", "Sketchup.active_model", "active_view", "host down",
         [](Adapters& a) {
             EXPECT_EQ(a.camera->GetViewportWidth(), 0);
         }},
        {"tone map", "Sketchup.active_model", "set_attribute", "host down",
         [](Adapters& a) {
             a.tonemap->SetGamma(2.2f);
             EXPECT_EQ(Stored("Sketchup.active_model", "KT_Cam", "gamma"), "nil");
         }},
        {"environment image", "Sketchup.active_model", "get_attribute", "host down",
         [](Adapters& a) {
             EXPECT_EQ(Text([&](wchar_t* b, int n) { a.environment->GetImage(b, n); }), L"");
         }},
        {"sun", "Sketchup.active_model", "get_attribute", "host down",
         [](Adapters& a) {
             EXPECT_EQ(a.environment->GetSunLight()->GetMultiplier(), 5.f);
         }},
        {"undo operation", "Sketchup.active_model", "start_operation", "host down",
         [](Adapters& a) {
             a.operation->StartOperation("(ov) Edit");
             // The refused start must leave the open-operation count at zero.
             EXPECT_EQ(a.operation->OpenCount(), 0u) << "no commit is owed for a refused start";
         }},
        {"context", "Sketchup.active_model", "valid?", "host down",
         [](Adapters& a) {
             EXPECT_FALSE(a.context->IsModelValid());
         }},
        {"library scan in C++", "", "", "scan failed",
         [](Adapters& a) {
             // With an empty object no Ruby method is broken; the one report comes from
             // FailingScan's exception.
             a.library->ScanFolder(L"/nowhere");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from a fresh model, so one case's broken method cannot touch another's
        // host objects.
        Eval(
            "Sketchup.file_new; $m = Sketchup.active_model.materials.add('Brick'); "
            "$light_def = Sketchup.active_model.definitions.add('Light'); "
            "$light = Sketchup.active_model.entities.add_instance($light_def, Geom::Transformation.new)");
        Adapters adapters(app_);
        // The baselines are taken before the method is broken, so any change after the call is the
        // failing call's own.
        const std::size_t cells = adapters.Cells();
        const std::size_t marks = app_->MarkCount();
        const std::vector<int> counts = adapters.Counts();
        // The parentheses let an expression such as Sketchup.active_model stand as the receiver in
        // "def (expr).name".
        const std::string object = std::string("(") + c.object + ")";
        // An endless singleton method that takes any arguments and raises "host down".
        if (*c.object) Eval("def " + object + "." + c.method + "(*) = raise('host down')");
        reports.clear();

        c.call(adapters);
        // The method is removed before the ASSERTs, so an early return still leaves the host
        // object working.
        if (*c.object) Eval(object + ".singleton_class.send(:remove_method, :" + c.method + ")");

        // Exactly one report is expected: the error must not be both reported and swallowed, nor
        // reported twice.
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_NE(reports[0].find(c.reported), std::string::npos) << reports[0];
        EXPECT_EQ(adapters.Cells(), cells) << "the call's own cells are given back";
        EXPECT_EQ(app_->MarkCount(), marks) << "nothing made on the way stays registered";
        EXPECT_EQ(adapters.Counts(), counts);
        // $! being nil shows the error was cleared rather than left pending in the interpreter.
        EXPECT_EQ(Eval("$!"), Qnil) << "no Ruby error is left pending";
    }
}

TEST_F(GuiEntryTest, NestedEntriesReportTheFirstErrorOnly) {
    // A setter reads the current value first: with the whole dictionary broken, both the
    // read and the write fail inside one call from the GUI.
    Eval("Sketchup.file_new; $m = Sketchup.active_model.materials.add('Brick')");
    reference_pointer<ruby::rubyMaterial> material(new ruby::rubyMaterial(Eval("$m"), nullptr, app_));
    Eval("def $m.get_attribute(*) = raise('read failed'); def $m.set_attribute(*) = raise('write failed')");
    // A single call from the GUI hits both failures; only the read's error, which comes first, may
    // be reported.
    material->SetFloatParameter(orvelle::iface::ParamShine, 0.75f);
    // Both singleton methods are removed in one remove_method call.
    Eval("$m.singleton_class.send(:remove_method, :get_attribute, :set_attribute)");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("read failed"), std::string::npos) << reports[0];
}

// The interpreter's own ways out (a signal, an exit request) raised by the host
// during a call from the GUI: the call answers its failure value as for any
// error, and once its frames are gone the interpreter has them again, a signal
// at its next check, an exit request at the next entry from Ruby.
TEST_F(GuiEntryTest, SignalsAndExitRequestsReachTheInterpreterOnceTheCallHasEnded) {
    // Ruby code that polls for up to 60 seconds, giving the interpreter a point to deliver a
    // pending signal. If none arrives, the loop runs out and 'nothing' comes back.
    const std::string wait =
        "deadline = Process.clock_gettime(Process::CLOCK_MONOTONIC) + 60; "
        "sleep 0.01 until Process.clock_gettime(Process::CLOCK_MONOTONIC) > deadline";
    struct Case {
        const char* name;
        std::string raise, after, seen;
    } cases[] = {
        {"termination signal", "raise(SignalException, 'TERM')", wait, "SignalException 15"},
        {"interrupt", "raise(Interrupt)", wait, "Interrupt 2"},
        {"exit request", "exit(3)", "$guard_owner.term('/nowhere', 0)", "SystemExit 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Eval("Sketchup.file_new; $m = Sketchup.active_model.materials.add('Brick')");
        reference_pointer<ruby::rubyMaterial> material(new ruby::rubyMaterial(Eval("$m"), nullptr, app_));
        Eval("def $m.name(*) = " + c.raise);
        // The interpreter's own exceptions get the same failure answer as any error: an empty
        // name.
        EXPECT_EQ(Text([&](wchar_t* b, int n) { material->GetName(b, n); }), L"");
        // The rescue reports the class with its signal number or exit status. Without a pending
        // exception the block answers 'nothing' and the expectation fails.
        VALUE seen = Eval("begin; $m.singleton_class.send(:remove_method, :name); " + c.after +
                          "; 'nothing'; rescue SignalException, SystemExit => e; "
                          "\"#{e.class} #{e.respond_to?(:signo) ? e.signo : e.status}\"; end");
        EXPECT_EQ(std::string(RSTRING_PTR(seen), RSTRING_LEN(seen)), c.seen);
        // $! being nil shows the delivered exception was handled by the rescue and not left
        // pending.
        EXPECT_EQ(Eval("$!"), Qnil) << "no Ruby error is left pending";
    }
}

// With no method broken, the write and read both succeed and no report is made.
TEST_F(GuiEntryTest, TheSuccessPathReportsNothing) {
    Eval("Sketchup.file_new; $m = Sketchup.active_model.materials.add('Brick')");
    reference_pointer<ruby::rubyMaterial> material(new ruby::rubyMaterial(Eval("$m"), nullptr, app_));
    material->SetFloatParameter(orvelle::iface::ParamShine, 0.75f);
    // The read returns the value just written, so the write reached the host.
    EXPECT_EQ(material->GetFloatParameter(orvelle::iface::ParamShine), 0.75f);
    EXPECT_TRUE(reports.empty());
}

} // namespace

#pragma once
// A host stand-in with a fresh model, the application and a context of that model, and
// the tool of a class chosen as the application chooses it: context first, then
// select_tool. Mouse and keys go through the host's script interface.
#include "Context.h"
#include "EmbeddedRuby.h"
#include "OrvelleApp.h"
#include "AppObject.h"
#include "RubyTool.h"
#include "ToolBinding.h"

#include <gtest/gtest.h>

#include <string>

class ToolFixture : public testing::Test {
protected:
    void SetUp() override {
        app = orvelle::ruby::AppOfValue(orvelle::testkit::Eval("require 'host'; $tools_app ||= OrvelleLib.new"));
        ASSERT_NE(app, nullptr);
        orvelle::testkit::Eval("Host.reset!(support_folder: '/support'); $m = Host.model");
        context = new orvelle::Context(app, orvelle::testkit::Eval("Host.model"), 23, app);
    }
    void TearDown() override {
        orvelle::testkit::Eval("Host.model.select_tool(nil); $tool = nil");
        context.Release();
    }

    template <class Tool>
    Tool* Choose(const std::string& rubyClass) {
        VALUE tool = orvelle::testkit::Eval("$tool = " + rubyClass + ".new");
        auto* native = dynamic_cast<Tool*>(orvelle::ruby::ToolOfValue(tool));
        if (!native) return nullptr;
        native->SetContext(context.get());
        native->OnContextSet();
        orvelle::testkit::Eval("Host.model.select_tool($tool)");
        return native;
    }

    static std::string Text(VALUE value) { return std::string(RSTRING_PTR(value), RSTRING_LEN(value)); }
    static std::string Status() { return Text(orvelle::testkit::Eval("Host.status_text")); }
    static double Number(const std::string& source) { return NUM2DBL(orvelle::testkit::Eval(source)); }

    orvelle::OrvelleApp* app = nullptr;
    reference_pointer<orvelle::Context> context;
};

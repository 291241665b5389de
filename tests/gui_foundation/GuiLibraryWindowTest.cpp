// The library's entry and host-window search in a process with a display,
// started the way the loader starts it.
#include "GuiLibrary.h"
#include "SketchyWindow.h"
#include "UIHelper.h"
#include "ovController.h"
#include "ovMessageDialog.h"

#include "FreshHome.h"
#include "LogRecorder.h"
#include "WriteCounter.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/modalhook.h>

#include <string>
#include <vector>

namespace {

using namespace orvelle::testkit;

// Answers every modal dialog at once and remembers that it came.
class DialogAnswerer : public wxModalDialogHook {
public:
    DialogAnswerer() { Register(); }
    ~DialogAnswerer() override { Unregister(); }
    int shown = 0;

protected:
    int Enter(wxDialog*) override {
        ++shown;
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}
};

GtkWidget* ShowTopLevel(const char* title) {
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), title);
    gtk_widget_show(window);
    return window;
}

void RunIdle() {
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();
}

TEST(GuiLibraryEntry, AttachFindsTheHostAndDetachSavesOnce) {
    FreshHome home;
    TempFolder plugin;
    ASSERT_TRUE(DllMain(nullptr, win32::DLL_PROCESS_ATTACH, nullptr));
    ASSERT_NE(wxTheApp, nullptr);
    EXPECT_EQ(wxTheApp->GetAppName(), "Orvelle");
    EXPECT_EQ(wxTheApp->GetVendorName(), "Orvelle Render LLC");

    {
        SCOPED_TRACE("a user data folder that cannot be made is told once, on screen, never in a modal box");
        WriteBytes(home.Home() / ".local" / "share", "a file where a folder belongs");
        DialogAnswerer answerer;
        LogRecorder log;
        UIHelper helper;
        wchar_t buffer[16] = L"untouched";
        helper.Initialise(L"/plugins", buffer, 16);
        EXPECT_EQ(answerer.shown, 0) << "a modal box would stop the host's start-up";
        EXPECT_FALSE(log.Contains("Unable to create directory at:")) << "one message, not two";
        EXPECT_TRUE(log.Contains("No per-user data folder"));
        EXPECT_STREQ(buffer, L"") << "no temporary folder, never a stale one";
        ovMessageDialog* told = nullptr;
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* box = dynamic_cast<ovMessageDialog*>(window); box && box->IsShown()) told = box;
        ASSERT_NE(told, nullptr) << "the message is on screen";
        const wxWindow* text = told->FindWindowByName("staticText", told);
        ASSERT_NE(text, nullptr);
        EXPECT_TRUE(text->GetLabel().Contains(
            "No per-user data folder: " + (home.Home() / ".local" / "share").string() + "/Orvelle cannot be made"))
            << text->GetLabel();
        told->Destroy();
        RunIdle();
        fs::remove(home.Home() / ".local" / "share");
    }

    GtkWidget* look_alike = ShowTopLevel("house - sketchup");
    ovController* lone = GetController();
    {
        SCOPED_TRACE("no window spells the host's name: the controller has no parent");
        ASSERT_NE(lone, nullptr);
        EXPECT_EQ(GetController(), lone);
        EXPECT_EQ(lone->GetParent(), nullptr);
        EXPECT_EQ(GetHostWindow(), nullptr);
        EXPECT_FALSE(lone->IsShown());
    }
    wchar_t temp[1024];
    lone->GetUIHelper()->Initialise(wxString(plugin.path().string()).wc_str(), temp, 1024);
    WriteCounter counter(home.UserFolder());
    {
        SCOPED_TRACE("a destroyed controller writes the stores once and is forgotten");
        lone->Destroy();
        RunIdle();
        EXPECT_EQ(counter.Writes("options.xml"), 1);
        EXPECT_EQ(counter.Writes("layouts.dat"), 1);
    }

    GtkWidget* host = ShowTopLevel("house.skp - SketchUp Pro 2014");
    ovController* child = GetController();
    {
        SCOPED_TRACE("the host's window is found by its title and becomes the parent");
        ASSERT_NE(child, nullptr);
        ASSERT_NE(GetHostWindow(), nullptr);
        EXPECT_EQ(GetHostWindow()->GetHostHandle(), gtk_widget_get_window(host));
        EXPECT_EQ(child->GetParent(), GetHostWindow());
        EXPECT_EQ(wxTheApp->GetTopWindow(), child);
        EXPECT_FALSE(child->IsShown());
    }

    {
        SCOPED_TRACE("a controller made again keeps the host's wrapper");
        SketchyWindow* wrapper = GetHostWindow();
        child->Destroy();
        RunIdle();
        child = GetController();
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(GetHostWindow(), wrapper);
        EXPECT_EQ(child->GetParent(), wrapper);
        EXPECT_EQ(counter.Writes("options.xml"), 2);
    }

    ASSERT_TRUE(DllMain(nullptr, win32::DLL_PROCESS_DETACH, nullptr));
    EXPECT_EQ(wxTheApp, nullptr);
    EXPECT_EQ(GetHostWindow(), nullptr);
    EXPECT_EQ(counter.Writes("options.xml"), 3) << "unloading writes options.xml exactly once";
    EXPECT_EQ(counter.Writes("layouts.dat"), 3) << "unloading writes layouts.dat exactly once";
    EXPECT_TRUE(gtk_widget_get_realized(host)) << "the host's window outlives the library";
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(host)), "house.skp - SketchUp Pro 2014");
    gtk_widget_destroy(host);
    gtk_widget_destroy(look_alike);
}

} // namespace

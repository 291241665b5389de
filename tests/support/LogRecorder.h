#pragma once
// The toolkit's log in a test: every line it receives while the recorder is its active target.

#include <wx/log.h>

#include <vector>

namespace orvelle::testkit {

class LogRecorder : public wxLog {
public:
    LogRecorder() : previous_(wxLog::SetActiveTarget(this)) {}
    ~LogRecorder() override { wxLog::SetActiveTarget(previous_); }

    std::vector<wxString> messages;
    // Some line holds the text.
    bool Contains(const wxString& text) const {
        for (const wxString& message : messages)
            if (message.Contains(text)) return true;
        return false;
    }

protected:
    void DoLogTextAtLevel(wxLogLevel, const wxString& text) override { messages.push_back(text); }

private:
    wxLog* previous_;
};

} // namespace orvelle::testkit

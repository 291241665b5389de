#pragma once
// The Ruby tool classes: data objects wrapping a ui::RubyTool, with the host's tool
// protocol forwarded to the tool's operations.

#include <ruby.h>

namespace ui {
class RubyTool;
}

namespace orvelle::ruby {

using ToolFactory = ui::RubyTool* (*)();

// A tool class whose `initialize` makes its native tool with `factory`.
VALUE DefineToolClass(const char* name, ToolFactory factory);
// Adds the protocol methods (activate ... getExtents) to a tool class.
void BindToolProtocol(VALUE toolClass);
// The native tool of a tool object; null for any other value or before `initialize`.
ui::RubyTool* ToolOfValue(VALUE value);
// The button a mouse move reports: 1 while the left button is held, else 2 while the
// right one is, else 0.
int MouseButtonOfFlags(int flags);

} // namespace orvelle::ruby

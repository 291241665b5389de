# One start of the add-on in a fresh host stand-in, as the modeller starts it:
# the loader script from the support folder's Plugins folder, the host's main
# window open, the message loop pumped. Prints what the host saw as one JSON
# line after "RESULT "; the test that runs it decides what is right.
#   ruby scenario.rb <scenario> <support folder>
require "json"
require "host"

scenario, support = ARGV
Host.reset!(support_folder: support)
Host.open_window
OrvelleLoader = Module.new if ENV["STARTUP_HANDSHAKE"] || ENV["STARTUP_MODULE"]
OrvelleLoader.const_set(:HANDSHAKE, Integer(ENV["STARTUP_HANDSHAKE"])) if ENV["STARTUP_HANDSHAKE"]
OrvelleLoader.const_set(:MODULE_FILE, ENV["STARTUP_MODULE"]) if ENV["STARTUP_MODULE"]
# How the host left the toolbar when it last ran (never shown unless told).
UI._state.toolbar_last_states["Orvelle"] = Integer(ENV["STARTUP_TOOLBAR_STATE"]) if ENV["STARTUP_TOOLBAR_STATE"]

def loaded_gui_libraries = File.readlines("/proc/self/maps").grep(/OrvelleWidgets/).map { |l| File.basename(l.split.last) }.uniq

def snapshot
  model = Sketchup.active_model
  bar = UI._state.toolbars["Orvelle"]
  { "messageboxes" => Host.messageboxes.map { |b| [b[:text], b[:type], b[:title]] },
    "submenu" => UI.menu("Plugins").find("Orvelle")&.submenu&.texts,
    "toolbar" => bar&.each&.map { |c| [c.menu_text, c.large_icon, c.small_icon, c.tooltip, c.status_bar_text] },
    "toolbar_visible" => bar&.visible?,
    "toolbar_calls" => bar&.calls&.map(&:to_s),
    "context_handlers" => UI._state.context_handlers.size,
    "context_id" => model.get_attribute("Orvelle", "ContextID"),
    "app_observers" => Sketchup._app.observers.map { |o| o.class.name },
    "model_observers" => model.instance_variable_get(:@observers).map { |o| o.class.name },
    "gui_libraries" => loaded_gui_libraries }
end

def context_submenu = Host.context_menu.find("Orvelle")&.submenu&.texts

def tool_class = Host.tool&.class&.name

def component_instance(name)
  model = Sketchup.active_model
  definition = model.definitions.add(name)
  definition.entities.add_face([0, 0, 0], [1, 0, 0], [1, 1, 0])
  model.entities.add_instance(definition, Geom::Transformation.new)
end

def select_only(entity)
  Sketchup.active_model.selection.clear
  Sketchup.active_model.selection.add(entity) if entity
end

# Every entry of the submenu, the toolbar and the context menu, used once.
def use_the_interface(out)
  out["menu_answers"] = ["Render", "Options", "Light Editor"].to_h { |t| [t, Host.choose_menu("Plugins", "Orvelle", t)] }
  out["menu_tools"] = ["Point Light Tool", "Spot Light Tool", "Material Editor", "View Tool"].to_h do |t|
    Host.choose_menu("Plugins", "Orvelle", t)
    [t, tool_class]
  end
  out["toolbar_tools"] = ["Select Material", "View Tool"].to_h do |t|
    Host.choose_toolbar("Orvelle", t)
    [t, tool_class]
  end
  Host.pump(0.3)
  select_only(nil)
  out["context_nothing"] = context_submenu
  chair = component_instance("Chair")
  select_only(chair)
  out["context_component"] = context_submenu
  Host.choose_context_menu("Orvelle", "Render all Layers in ALL Components")
  Host.choose_context_menu("Orvelle", "Render all Layers in Component")
  out["context_component_after"] = context_submenu
  out["layer_keys"] = [Sketchup.active_model.get_attribute("Orvelle", "IgnoreAllDefinitionVisibility"),
                       chair.definition.get_attribute("Orvelle", "IgnoreDefinitionVisibility")]
  out["undo_steps"] = Host.undo_steps.last(2)
  Host.undo
  out["layer_key_after_undo"] = chair.definition.get_attribute("Orvelle", "IgnoreDefinitionVisibility")
  select_only([chair, component_instance("Table")])
  out["context_two_selected"] = context_submenu
  lamp = component_instance("Lamp")
  lamp.definition.set_attribute("Kerkythea", "Light_GUID", 7)
  select_only(lamp)
  out["context_light"] = context_submenu
  out["light_target"] = Host.choose_context_menu("Orvelle", "Set Light Target").class.name
  out["light_target_tool"] = tool_class
end

def switch_models(out, folder)
  saved = File.join(folder, "saved.skp")
  Host.save_model(saved)
  ids = []
  watchers = []
  [-> { Host.new_model }, -> { Host.open_model(saved) }, -> { Host.open_model(saved) }, -> { Host.new_model }].each do |switch|
    switch.call
    ids << Sketchup.active_model.get_attribute("Orvelle", "ContextID")
    watchers << Sketchup.active_model.instance_variable_get(:@observers).map { |o| o.class.name }
  end
  out["context_ids"] = ids
  out["model_observers_after_switch"] = watchers
  out["render_after_switch"] = Host.choose_menu("Plugins", "Orvelle", "Render")
end

def quit(out)
  options = File.join(ENV.fetch("XDG_DATA_HOME"), "Orvelle", "options.xml")
  File.delete(options) if File.exist?(options)
  Host.quit
  # The GUI saves as the loop next turns, which a loaded machine turns late: a minute only names a save that never
  # comes.
  deadline = Process.clock_gettime(Process::CLOCK_MONOTONIC) + 60
  Host.pump(0.05) until File.exist?(options) || Process.clock_gettime(Process::CLOCK_MONOTONIC) > deadline
  out["options_saved_on_quit"] = File.exist?(options)
end

load File.join(support, "Plugins", "orvelle_loader.rb")
out = { "loader_result" => OrvelleLoader.result }
Host.pump(0.2)
case scenario
when "start"
  out.merge!(snapshot)
  out["stdout"] = Host.console.dup
when "use"
  out.merge!(snapshot)
  use_the_interface(out)
  switch_models(out, File.dirname(ENV.fetch("XDG_DATA_HOME")))
  quit(out)
when "quit"
  # Whatever the stores' saves answer, the host ends cleanly; the user answers
  # the boxes that say so.
  require ENV.fetch("STARTUP_DEMO_USER")
  DemoUser.answer_message_boxes
  Host.quit
  Host.pump(0.2)
  out["gui_boxes"] = DemoUser.message_boxes
when "signal_during_build"
  # The user ends the modeller from outside (kill) while the scene build reads
  # the first face's mesh, as a large model keeps it busy. Message boxes the
  # add-on shows are answered, so nothing but the signal can end the host.
  require ENV.fetch("STARTUP_DEMO_USER")
  DemoUser.answer_message_boxes
  Sketchup.active_model.entities.add_face([0, 0, 0], [100, 0, 0], [100, 100, 0], [0, 100, 0])
  Sketchup::Face.prepend(Module.new do
    def mesh(*)
      unless $signalled
        $signalled = true
        $stdout.write("SIGNALLED\n")
        $stdout.flush
        system("kill", "-TERM", Process.pid.to_s)
        sleep 30
      end
      super
    end
  end)
  Host.choose_menu("Plugins", "Orvelle", "Render")
  Host.pump(0.3)
  out["clicked"] = DemoUser.click("Orvelle Render", "Start render from current view...")
  deadline = Process.clock_gettime(Process::CLOCK_MONOTONIC) + 60
  Host.pump(0.1) until Process.clock_gettime(Process::CLOCK_MONOTONIC) > deadline
  $stdout.puts "SURVIVED"
when "term"
  # The module is loaded; term is called as a wrong loader would call it.
  folder = Sketchup.find_support_file("Plugins/Orvelle")
  lib = $orvelle_render
  out["answers"] = [[folder[0..-3], 20_140_517], [folder, 20_140_518], [folder, "20140517x"], [nil, 20_140_517]]
                   .map { |path, number| lib.term(path, number) }
  out.merge!(snapshot)
end
$stdout.puts "RESULT #{JSON.generate(out)}"
$stdout.flush

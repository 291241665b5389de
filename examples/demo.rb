# Starts the host stand-in the way a user starts the modeller: the sample model is
# open, the modeller runs the scripts of its Plugins folder (the add-on's loader
# among them), the add-on adds its menu and toolbar, and the user opens the render
# window, switches models and quits. Says what happened at each step; when a part
# is missing from the build it says which and goes on with the rest.
#   ruby examples/demo.rb <plug-in folder>
plugin_dir = File.expand_path(ARGV[0] || abort("usage: demo.rb <plug-in folder>"))
root = File.expand_path("..", __dir__)
build_dir = File.dirname(File.dirname(plugin_dir))
$LOAD_PATH.unshift(File.join(root, "platform", "host", "lib"))
ENV["ORVELLE_BUILD_DIR"] ||= build_dir

def say(text) = $stdout.puts("Orvelle demo: #{text}")

say "plug-in folder #{plugin_dir}"
say "built deliverables: #{Dir.exist?(plugin_dir) ? Dir.children(plugin_dir).grep(/\.so\z/).sort.join(', ') : 'none'}"
begin
  require "host"
rescue LoadError => e
  say "the host stand-in is not available (#{e.message}); nothing to start."
  exit 0
end

Host.reset!(support_folder: build_dir)
sample = File.join(__dir__, "sample_room.rb")
if File.exist?(sample)
  require sample
  SampleRoom.build(Sketchup.active_model)
  say "opened the sample room"
else
  Sketchup.active_model.entities.add_face([0, 0, 0], [100, 0, 0], [100, 100, 0], [0, 100, 0])
  say "the sample room is not in this tree; opened a model with one face instead"
end
model = Sketchup.active_model
say "model: #{model.entities.count} entities, #{model.materials.count} materials, #{model.pages.count} pages"
say(Host.open_window ? "the host's main window \"#{Host::NativeWindow.title}\" is open" :
                       "no display or window helper: the host runs without its main window")

Host.load_plugins
Host.pump(0.2)
if !defined?(OrvelleLoader)
  say "the modeller's Plugins folder has no loader script; the add-on was not started."
  exit 0
end
Host.messageboxes.each { |box| say "message box: \"#{box[:text]}\"" }
unless OrvelleLoader.result
  say "the add-on did not start: #{OrvelleLoader.failure}"
  exit 0
end

menu = UI.menu("Plugins").find("Orvelle")&.submenu
bar = UI._state.toolbars["Orvelle"]
say "the add-on started: Plugins > Orvelle has #{menu&.texts&.join(', ')}"
say "toolbar \"Orvelle\" (#{bar&.visible? ? 'shown' : 'hidden'}): #{bar&.each&.map(&:menu_text)&.join(', ')}"
say "the open model has the context #{model.get_attribute('Orvelle', 'ContextID')}"

Host.choose_menu("Plugins", "Orvelle", "Render")
Host.pump(0.3)
say "chose Plugins > Orvelle > Render: the GUI library was asked to open its render window " \
    "(it logs the windows that are not built yet)"
Host.choose_toolbar("Orvelle", "View Tool")
say "pressed the toolbar's View Tool: the active tool is #{Host.tool.class}"

Host.new_model
say "a new model got the context #{Sketchup.active_model.get_attribute('Orvelle', 'ContextID')}"
Host.quit
Host.pump(0.3)
say "quit the host: the add-on closed its GUI; the GUI library is freed when the host's Ruby ends"

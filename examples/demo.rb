# Starts the host stand-in the way a user starts the modeller: the sample model is
# open, the modeller runs the scripts of its Plugins folder (the add-on's loader
# among them), the add-on adds its menu and toolbar, and the user opens the render
# window, starts a render of the room, watches its progress in the status line,
# saves the picture as PNG and EXR into build/demo-render, switches models and
# quits. Says what happened at each step; when a part is missing from the build
# it says which and goes on with the rest.
#   ruby examples/demo.rb <plug-in folder>
plugin_dir = File.expand_path(ARGV[0] || abort("usage: demo.rb <plug-in folder>"))
root = File.expand_path("..", __dir__)
build_dir = File.dirname(File.dirname(plugin_dir))
$LOAD_PATH.unshift(File.join(root, "platform", "host", "lib"))
ENV["ORVELLE_BUILD_DIR"] ||= build_dir

$stdout.sync = true
def say(text) = $stdout.puts("Orvelle demo: #{text}")

# The user's part at the render window: press start, watch the status line
# until the render ends, then save the picture twice through the save button.
def render_in_window(build_dir)
  begin
    require File.join(build_dir, "Demo", "demo_user")
  rescue LoadError => e
    say "the demo's user cannot reach the windows (#{e.message}); no render."
    return
  end
  title = "Orvelle Render"
  unless DemoUser.window_shown?(title)
    say "chose Plugins > Orvelle > Render, but no render window is shown (the log says why)"
    return
  end
  say "chose Plugins > Orvelle > Render: the render window is open"
  start = "Start render from current view..."
  return say("the window's start button is not there or disabled") unless DemoUser.click(title, start)
  say "pressed start"
  last = nil
  deadline = Time.now + 600
  loop do
    status = DemoUser.status(title, 2).to_s
    say "status: #{status}" if status != last && !status.empty?
    last = status
    break if DemoUser.enabled?(title, start) && status.start_with?("Complete!")
    return say("the render did not end within 10 minutes") if Time.now > deadline
    Host.pump(0.1)
  end
  folder = File.join(build_dir, "demo-render")
  Dir.mkdir(folder) unless Dir.exist?(folder)
  %w[png exr].each do |extension|
    file = File.join(folder, "sample_room.#{extension}")
    File.delete(file) if File.exist?(file)
    DemoUser.type_into_next_file_dialog(file)
    DemoUser.click(title, "Save current rendered image...")
    deadline = Time.now + 60
    Host.pump(0.1) until File.size?(file) || Time.now > deadline
    if File.size?(file)
      say "saved the picture as #{file} (#{File.size(file)} bytes)"
    else
      say "the picture was not saved as #{file}"
    end
  end
  say "the pictures are in #{folder}"
end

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
render_in_window(build_dir)
Host.choose_toolbar("Orvelle", "View Tool")
say "pressed the toolbar's View Tool: the active tool is #{Host.tool.class}"

Host.new_model
say "a new model got the context #{Sketchup.active_model.get_attribute('Orvelle', 'ContextID')}"
Host.quit
Host.pump(0.3)
say "quit the host: the add-on closed its GUI; the GUI library is freed when the host's Ruby ends"

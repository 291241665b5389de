# The add-on started by its loader in a fresh host stand-in; the camera framing and
# material pick tools chosen from the toolbar and the menu and used with the mouse.
# Prints what the host saw as one JSON line after "RESULT ".
#   ruby tools_scenario.rb <support folder>
require "json"
require "host"

support = ARGV.fetch(0)
Host.reset!(support_folder: support)
Host.open_window
load File.join(support, "Plugins", "orvelle_loader.rb")
Host.pump(0.2)
out = { "loader_result" => OrvelleLoader.result }

model = Host.model
brick = model.materials.add("Brick")
painted = model.entities.add_face([-500, 0, 0], [-100, 0, 0], [-100, 250, 0], [-500, 250, 0])
painted.material = brick
other = model.entities.add_face([100, -250, 0], [500, -250, 0], [500, 250, 0], [100, 250, 0])
other.material = model.materials.add("Stone")
Host.view.camera.set([0, -1000, 1000], [0, 0, 0], [0, 0, 1])

Host.choose_toolbar("Orvelle", "View Tool")
out["view_tool"] = Host.tool.class.name
out["view_status"] = Host.status_text
eye = Host.view.camera.eye
Host.drag([400, 300], [500, 300])
out["eye_moved"] = Host.view.camera.eye.distance(eye)
out["eye_height"] = Host.view.camera.eye.z.to_f
Host.key_down(VK_SHIFT)
out["shift_status"] = Host.status_text
Host.key_up(VK_SHIFT)

Host.view.camera.set([0, 0, 1000], [0, 0, 0], [0, 1, 0])
Host.choose_menu("Plugins", "Orvelle", "Material Editor")
Host.pump(0.2)
out["material_tool"] = Host.tool.class.name
Host.mouse_move(200, 200)
out["tooltip"] = Host.view.tooltip
Host.mouse_down(200, 200, flags: MK_SHIFT)
Host.mouse_up(200, 200, flags: MK_SHIFT)
Host.click(600, 300)
out["painted"] = other.material&.name
Host.pump(0.2)
Host.cancel
out["after_cancel"] = Host.tool&.class&.name
Host.quit
Host.pump(0.2)
$stdout.puts "RESULT #{JSON.generate(out)}"
$stdout.flush

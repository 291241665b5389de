# The main job: load the add-on into the host stand-in and render the sample model.
# Grows as the pieces land; until the add-on starts in the host it says what it cannot do yet.
plugin_dir = ARGV[0] or abort("usage: demo.rb <plug-in folder>")
puts "Orvelle demo: plug-in folder #{plugin_dir}"
built = Dir.children(plugin_dir).sort
puts "Built deliverables: #{built.join(', ')}"
puts "The host stand-in and the add-on's start-up are not built yet: nothing is rendered."

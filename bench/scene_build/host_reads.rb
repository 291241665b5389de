# The faces whose meshes a scene build has to read from the host at the least: every
# shown face of every shown collection, a collection placed many times counted once
# (a build can read it once and place it itself). The benchmark's host-read floor reads
# each of these meshes once through the same host calls as the build.
module HostReads
  module_function

  def faces(model)
    layers = {}.compare_by_identity
    seen = {}.compare_by_identity
    found = []
    pending = [model.entities]
    until pending.empty?
      entities = pending.pop
      next if seen[entities]
      seen[entities] = true
      entities.each do |e|
        next unless e.visible? && layers.fetch(e.layer) { |l| layers[l] = l.visible? }
        case e
        when Sketchup::Face then found << e
        when Sketchup::Group then pending << e.entities
        when Sketchup::ComponentInstance then pending << e.definition.entities
        end
      end
    end
    found
  end
end

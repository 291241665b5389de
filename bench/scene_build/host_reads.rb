# What a scene build has to read from the host at the least: every shown face of every
# shown collection and every shown group and component instance in them, a collection
# placed many times counted once (a build can read it once and place it itself). The
# benchmark's host-read floor reads each of these faces' meshes and each placement's
# matrix once through the same host calls as the build.
module HostReads
  module_function

  # [faces, placements]
  def elements(model)
    layers = {}.compare_by_identity
    seen = {}.compare_by_identity
    faces = []
    placements = []
    pending = [model.entities]
    until pending.empty?
      entities = pending.pop
      next if seen[entities]
      seen[entities] = true
      entities.each do |e|
        next unless e.visible? && layers.fetch(e.layer) { |l| layers[l] = l.visible? }
        case e
        when Sketchup::Face then faces << e
        when Sketchup::Group then placements << e and pending << e.entities
        when Sketchup::ComponentInstance then placements << e and pending << e.definition.entities
        end
      end
    end
    [faces, placements]
  end
end

# Generates large models for benchmarks: a component of triangles placed
# many times, so the model holds faces x instances triangles.
#   ruby -I platform/host/lib examples/large_model.rb FACES INSTANCES [out.json]
require "sketchup"

module LargeModel
  module_function

  # A bumpy strip of `faces` triangles, side by side.
  def tile(model, faces)
    defn = model.definitions.add("Tile")
    mat = model.materials.add("Tile Colour")
    mat.color = [180, 120, 90]
    model._without_undo do
      ents = defn.entities
      (0...faces).each do |i|
        x = (i / 2) * 1.0
        z = Math.sin(i * 0.01)
        xyz = i.even? ? [x, 0.0, z, x + 1.0, 0.0, z, x, 1.0, z] : [x + 1.0, 0.0, z, x + 1.0, 1.0, z, x, 1.0, z]
        face = Sketchup::Face.from_flat(model, ents, xyz)
        face.material = mat
        ents._append(face)
      end
    end
    defn
  end

  def build(model = Sketchup.active_model, faces:, instances:)
    model.start_operation("Large Model", true)
    defn = tile(model, faces)
    columns = Math.sqrt(instances).ceil
    instances.times do |k|
      origin = [(k % columns) * (faces / 2 + 2), (k / columns) * 2.0, 0]
      model.entities.add_instance(defn, Geom::Transformation.new(origin))
    end
    model.commit_operation
    model
  end
end

if $PROGRAM_NAME == __FILE__
  faces = Integer(ARGV[0] || 1000)
  instances = Integer(ARGV[1] || 1000)
  model = LargeModel.build(faces: faces, instances: instances)
  model.save(ARGV[2]) if ARGV[2]
  puts "#{faces * instances} triangles in #{instances} instances"
end

# Generates large models for benchmarks: a component of triangles placed
# many times, so the model holds faces x instances triangles.
#   ruby -I platform/host/lib examples/large_model.rb FACES INSTANCES [out.json]
require_relative "model_making"

module LargeModel
  module_function

  # A bumpy strip of `faces` triangles, side by side.
  def tile(model, faces)
    defn = model.definitions.add("Tile")
    mat = ModelMaking.material(model, "Tile Colour", [180, 120, 90])
    strip = faces.times.map { |i| ModelMaking.strip_triangle(i, (i / 2) * 1.0, 0.0, Math.sin(i * 0.01)) }
    model._without_undo do
      ModelMaking.add_faces(model, defn.entities, strip) { |face, _| face.material = mat }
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
  faces, instances = ModelMaking.main(ARGV, [1000, 1000]) { |f, n| LargeModel.build(faces: f, instances: n) }
  puts "#{faces * instances} triangles in #{instances} instances"
end

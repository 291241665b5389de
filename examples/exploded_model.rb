# An exploded model for scale runs of the scene build: every face at the top level,
# nothing grouped, nothing placed, so nothing read can be used twice (an imported
# mesh before anyone tidies it). A waved sheet of triangles, each its own face, in
# three materials by turns, some unpainted and some painted only on the back.
#   ruby -I platform/host/lib examples/exploded_model.rb TRIANGLES [out.json]
require_relative "model_making"

module ExplodedModel
  module_function

  def build(model = Sketchup.active_model, triangles:)
    ModelMaking.in_one_step(model, "Exploded Model") do
      mats = [["Grass", [90, 140, 60]], ["Soil", [120, 90, 60]], ["Rock", [130, 130, 125]]].map do |name, rgb|
        ModelMaking.material(model, name, rgb)
      end
      ModelMaking.add_faces(model, model.entities, sheet(triangles)) do |face, i|
        case i % 7
        when 0 then nil
        when 1 then face.back_material = mats[1]
        else face.material = mats[i % 3]
        end
      end
    end
  end

  # The waved sheet's triangles, made one at a time as they are used.
  def sheet(triangles)
    columns = [Math.sqrt(triangles / 2.0).ceil, 1].max
    triangles.times.lazy.map do |i|
      q = i / 2
      x = (q % columns) * 1.0
      y = (q / columns) * 1.0
      ModelMaking.strip_triangle(i, x, y, Math.sin(x * 0.21) * Math.cos(y * 0.17))
    end
  end
end

if $PROGRAM_NAME == __FILE__
  triangles, = ModelMaking.main(ARGV, [10_000]) { |asked| ExplodedModel.build(triangles: asked) }
  puts "#{triangles} triangles"
end

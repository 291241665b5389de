# An exploded model for scale runs of the scene build: every face at the top level,
# nothing grouped, nothing placed, so nothing read can be used twice (an imported
# mesh before anyone tidies it). A waved sheet of triangles, each its own face, in
# three materials by turns, some unpainted and some painted only on the back.
#   ruby -I platform/host/lib examples/exploded_model.rb TRIANGLES [out.json]
require "sketchup"

module ExplodedModel
  module_function

  def build(model = Sketchup.active_model, triangles:)
    model.start_operation("Exploded Model", true)
    model._without_undo do
      mats = [["Grass", [90, 140, 60]], ["Soil", [120, 90, 60]], ["Rock", [130, 130, 125]]].map do |name, rgb|
        mat = model.materials.add(name)
        mat.color = rgb
        mat
      end
      ents = model.entities
      columns = [Math.sqrt(triangles / 2.0).ceil, 1].max
      triangles.times do |i|
        q = i / 2
        x = (q % columns) * 1.0
        y = (q / columns) * 1.0
        z = Math.sin(x * 0.21) * Math.cos(y * 0.17)
        xyz = i.even? ? [x, y, z, x + 1.0, y, z, x, y + 1.0, z] : [x + 1.0, y, z, x + 1.0, y + 1.0, z, x, y + 1.0, z]
        face = Sketchup::Face.from_flat(model, ents, xyz)
        case i % 7
        when 0 then nil
        when 1 then face.back_material = mats[1]
        else face.material = mats[i % 3]
        end
        ents._append(face)
      end
    end
    model.commit_operation
    model
  end
end

if $PROGRAM_NAME == __FILE__
  triangles = Integer(ARGV[0] || 10_000)
  model = ExplodedModel.build(triangles: triangles)
  model.save(ARGV[1]) if ARGV[1]
  puts "#{triangles} triangles"
end

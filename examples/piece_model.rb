# A model of one small piece placed many times, the piece a component made of groups,
# as an independent scale model builds a kit part once (a bench, a window) and places
# it all over: six panels of two triangles and three strips of four, each a group of its
# own inside the piece, the panels painted by turns; every fifth placement is mirrored.
# About `triangles` triangles in all, 24 a placement.
#   ruby -I platform/host/lib examples/piece_model.rb TRIANGLES [out.json]
require_relative "model_making"

module PieceModel
  PIECE_TRIANGLES = 24
  MIRRORED_EVERY = 5

  module_function

  # A group of flat faces (each a list of x, y, z) inside `ents`, placed at `at`.
  def part(model, ents, faces, paint, at)
    group = ents.add_group
    group.material = paint
    ModelMaking.add_faces(model, group.entities, faces) { |_, _| nil }
    group.transformation = Geom::Transformation.new(at)
    group
  end

  def piece(model)
    defn = model.definitions.add("Piece")
    paints = [ModelMaking.material(model, "Brick", [170, 80, 60]),
              ModelMaking.material(model, "Render", [220, 215, 200]), nil]
    roof = ModelMaking.material(model, "Roof", [140, 60, 50])
    panel = [[0.0, 0.0, 0.0, 4.0, 0.0, 0.0, 4.0, 0.0, 3.0, 0.0, 0.0, 3.0]]
    strip = [[0.0, 0.0, 0.0, 2.0, 0.0, 0.0, 2.0, 1.0, 0.5, 0.0, 1.0, 0.5],
             [0.0, 1.0, 0.5, 2.0, 1.0, 0.5, 2.0, 2.0, 0.0, 0.0, 2.0, 0.0]]
    6.times { |k| part(model, defn.entities, panel, paints[k % paints.size], [k * 5.0, (k % 2) * 4.0, 0]) }
    3.times { |k| part(model, defn.entities, strip, roof, [k * 8.0, 8.0, 3.0]) }
    defn
  end

  def build(model = Sketchup.active_model, triangles:)
    ModelMaking.in_one_step(model, "Piece Model") do
      defn = piece(model)
      placements = [(triangles.to_f / PIECE_TRIANGLES).ceil, 1].max
      columns = Math.sqrt(placements).ceil
      placements.times do |k|
        place = Geom::Transformation.new([(k % columns) * 40.0, (k / columns) * 20.0, 0])
        place *= Geom::Transformation.scaling(ORIGIN, -1, 1, 1) if (k % MIRRORED_EVERY) == MIRRORED_EVERY - 1
        model.entities.add_instance(defn, place)
      end
    end
  end
end

if $PROGRAM_NAME == __FILE__
  triangles, = ModelMaking.main(ARGV, [10_000]) { |asked| PieceModel.build(triangles: asked) }
  puts "about #{triangles} triangles"
end

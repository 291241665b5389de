# A courtyard of nested groups and components, for scale runs of the scene build:
# four wings around a square (one of them mirrored), each a group of bays placed
# along it, each bay a painted group around two tiles of triangles plus a wall
# painted only on its back. About `triangles` triangles in all.
#   ruby -I platform/host/lib examples/courtyard.rb TRIANGLES [out.json]
require_relative "model_making"

module Courtyard
  TILE_FACES = 250
  BAY_TRIANGLES = 2 * TILE_FACES + 4
  WING_COUNT = 4

  module_function

  def material(model, name, rgb) = ModelMaking.material(model, name, rgb)

  # A bumpy strip of triangles, one face each.
  def tile(model, mat)
    defn = model.definitions.add("Tile")
    faces = TILE_FACES.times.map { |i| ModelMaking.strip_triangle(i, (i / 2) * 1.0, 0.0, Math.sin(i * 0.37) * 0.5) }
    ModelMaking.add_faces(model, defn.entities, faces) { |face, i| face.material = mat if i % 5 != 0 }
    defn
  end

  def bay(model, tile, stone, plaster)
    defn = model.definitions.add("Bay")
    frame = defn.entities.add_group
    frame.material = stone
    frame.entities.add_instance(tile, Geom::Transformation.new([0, 0, 0]))
    frame.entities.add_instance(tile, Geom::Transformation.new([0, 2, 0]) * Geom::Transformation.rotation(ORIGIN, X_AXIS, 0.1))
    wall = defn.entities.add_face([0, 4, 0], [TILE_FACES / 2.0, 4, 0], [TILE_FACES / 2.0, 4, 30], [0, 4, 30])
    wall.back_material = plaster
    defn.entities.add_face([0, 5, 0], [10, 5, 0], [10, 5, 10], [0, 5, 10])
    defn
  end

  def build(model = Sketchup.active_model, triangles:)
    bays = [(triangles.to_f / (WING_COUNT * BAY_TRIANGLES)).ceil, 1].max
    ModelMaking.in_one_step(model, "Courtyard") do
      tile = tile(model, material(model, "Terracotta", [180, 120, 90]))
      bay = bay(model, tile, material(model, "Stone", [150, 150, 140]), material(model, "Plaster", [230, 225, 210]))
      side = bays * (TILE_FACES / 2 + 2)
      WING_COUNT.times do |w|
        wing = model.entities.add_group
        bays.times { |k| wing.entities.add_instance(bay, Geom::Transformation.new([k * (TILE_FACES / 2 + 2), 0, 0])) }
        turn = Geom::Transformation.rotation(ORIGIN, Z_AXIS, w * Math::PI / 2)
        place = Geom::Transformation.new([side / 2.0, side / 2.0, 0]) * turn * Geom::Transformation.new([-side / 2.0, -side / 2.0, 0])
        place *= Geom::Transformation.scaling(ORIGIN, 1, -1, 1) if w == 3
        wing.transform!(place)
      end
    end
  end
end

if $PROGRAM_NAME == __FILE__
  ModelMaking.main(ARGV, [10_000]) { |asked| Courtyard.build(triangles: asked) }
end

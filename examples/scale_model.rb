# A scale model for scale runs of the scene build: many small components placed again
# and again, as a model railway or a town plan holds them. Blocks of nine placements
# (six panels of two triangles, three strips of four) are each a group, painted by
# turns; every fifth block is mirrored and every seventh sits on a hidden layer. About
# `triangles` visible triangles in all, 24 a block.
#   ruby -I platform/host/lib examples/scale_model.rb TRIANGLES [out.json]
require_relative "model_making"

module ScaleModel
  BLOCK_TRIANGLES = 24
  MIRRORED_EVERY = 5
  HIDDEN_EVERY = 7

  module_function

  def material(model, name, rgb) = ModelMaking.material(model, name, rgb)

  # A definition of flat faces given as lists of x, y, z.
  def part(model, name, faces, mat)
    defn = model.definitions.add(name)
    ModelMaking.add_faces(model, defn.entities, faces) { |face, _| face.material = mat if mat }
    defn
  end

  def parts(model)
    panel = part(model, "Panel", [[0.0, 0.0, 0.0, 4.0, 0.0, 0.0, 4.0, 0.0, 3.0, 0.0, 0.0, 3.0]], nil)
    strip = part(model, "Strip", [[0.0, 0.0, 0.0, 2.0, 0.0, 0.0, 2.0, 1.0, 0.5, 0.0, 1.0, 0.5],
                                  [0.0, 1.0, 0.5, 2.0, 1.0, 0.5, 2.0, 2.0, 0.0, 0.0, 2.0, 0.0]],
                 material(model, "Roof", [140, 60, 50]))
    [panel, strip]
  end

  def block(model, ents, panel, strip, paint, at)
    group = ents.add_group
    group.material = paint
    inner = group.entities
    6.times { |k| inner.add_instance(panel, Geom::Transformation.new([k * 5.0, (k % 2) * 4.0, 0])) }
    3.times { |k| inner.add_instance(strip, Geom::Transformation.new([k * 8.0, 8.0, 3.0])) }
    place = Geom::Transformation.new(at)
    group.transformation = yield(place)
    group
  end

  def build(model = Sketchup.active_model, triangles:)
    ModelMaking.in_one_step(model, "Scale Model") do
      panel, strip = parts(model)
      paints = [material(model, "Brick", [170, 80, 60]), material(model, "Render", [220, 215, 200]), nil]
      hidden = model.layers.add("Hidden")
      hidden.visible = false
      visible_blocks = [(triangles.to_f / BLOCK_TRIANGLES).ceil, 1].max
      columns = Math.sqrt(visible_blocks).ceil
      shown = 0
      k = 0
      while shown < visible_blocks
        at = [(k % columns) * 40.0, (k / columns) * 20.0, 0]
        mirror = (k % MIRRORED_EVERY) == MIRRORED_EVERY - 1
        g = block(model, model.entities, panel, strip, paints[k % paints.size], at) do |place|
          mirror ? place * Geom::Transformation.scaling(ORIGIN, -1, 1, 1) : place
        end
        if (k % HIDDEN_EVERY) == HIDDEN_EVERY - 1
          g.layer = hidden
        else
          shown += 1
        end
        k += 1
      end
    end
  end
end

if $PROGRAM_NAME == __FILE__
  triangles, = ModelMaking.main(ARGV, [10_000]) { |asked| ScaleModel.build(triangles: asked) }
  puts "about #{triangles} triangles"
end

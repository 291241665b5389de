# What the generated models for scale runs have in common: plain materials, faces
# made in bulk (a face at a time through add_face would spend minutes on a million
# of them), a strip of triangles side by side, and the command line that saves one.
require "sketchup"

module ModelMaking
  module_function

  def material(model, name, rgb)
    mat = model.materials.add(name)
    mat.color = rgb
    mat
  end

  # One face per list of x, y, z in `faces`, each shown to the block (with its
  # index) before it joins `ents`.
  def add_faces(model, ents, faces)
    faces.each_with_index do |xyz, i|
      face = Sketchup::Face.from_flat(model, ents, xyz)
      yield face, i
      ents._append(face)
    end
  end

  # Triangle `i` of a strip one unit wide along x from (x, y, z): two to a square.
  def strip_triangle(i, x, y, z)
    if i.even?
      [x, y, z, x + 1.0, y, z, x, y + 1.0, z]
    else
      [x + 1.0, y, z, x + 1.0, y + 1.0, z, x, y + 1.0, z]
    end
  end

  # The build of a whole model as one step the user could undo, without the undo
  # records a step of this size would otherwise keep.
  def in_one_step(model, name)
    model.start_operation(name, true)
    model._without_undo { yield }
    model.commit_operation
    model
  end

  # Reads the counts (each from its default when not given) and an optional file
  # to save to after them; gives back the counts.
  def main(argv, defaults)
    counts = defaults.each_with_index.map { |default, i| Integer(argv[i] || default) }
    model = yield(*counts)
    out = argv[defaults.size]
    model.save(out) if out
    counts
  end
end

# A furnished room worth rendering: textured and plain materials, groups,
# nested and repeated components, a picture on the wall and a few pages.
#   ruby -I platform/host/lib examples/sample_room.rb [out.json]
require "sketchup"
require "zlib"
require "fileutils"
require "tmpdir"

module SampleRoom
  module_function

  # Procedural pictures, so the sample needs no image files of its own.
  def png(path, w, h)
    rows = (0...h).map do |y|
      "\0".b + (0...w).map { |x| yield(x, y).pack("C3") }.join
    end
    chunk = ->(type, data) { [data.bytesize].pack("N") + type + data + [Zlib.crc32(type + data)].pack("N") }
    File.binwrite(path, "\x89PNG\r\n\x1A\n".b + chunk.call("IHDR", [w, h, 8, 2, 0, 0, 0].pack("NNCCCCC")) +
                        chunk.call("IDAT", Zlib::Deflate.deflate(rows.join)) + chunk.call("IEND", ""))
    path
  end

  def box(entities, x, y, z, w, d, h)
    p = ->(i, j, k) { [x + i * w, y + j * d, z + k * h] }
    [[p[0, 0, 0], p[0, 1, 0], p[1, 1, 0], p[1, 0, 0]], [p[0, 0, 1], p[1, 0, 1], p[1, 1, 1], p[0, 1, 1]],
     [p[0, 0, 0], p[1, 0, 0], p[1, 0, 1], p[0, 0, 1]], [p[0, 1, 0], p[0, 1, 1], p[1, 1, 1], p[1, 1, 0]],
     [p[0, 0, 0], p[0, 0, 1], p[0, 1, 1], p[0, 1, 0]], [p[1, 0, 0], p[1, 1, 0], p[1, 1, 1], p[1, 0, 1]]]
      .map { |pts| entities.add_face(pts) }
  end

  def materials(model, folder)
    mats = model.materials
    floor = mats.add("Oak Floor")
    floor.texture = png(File.join(folder, "oak.png"), 64, 64) { |x, y| ((x / 8 + y / 32).even? ? [150, 100, 60] : [120, 80, 45]) }
    floor.texture.size = [48, 48]
    fabric = mats.add("Fabric")
    fabric.texture = png(File.join(folder, "fabric.png"), 16, 16) { |x, y| (x + y).even? ? [60, 70, 120] : [50, 60, 100] }
    fabric.texture.size = [4, 4]
    { floor: floor, fabric: fabric, wall: color(mats, "Plaster", [235, 230, 220]),
      wood: color(mats, "Walnut", [90, 60, 40]), metal: color(mats, "Steel", [180, 180, 190]),
      glass: color(mats, "Glass", [200, 220, 230], 0.3) }
  end

  def color(mats, name, rgb, alpha = 1.0)
    m = mats.add(name)
    m.color = rgb
    m.alpha = alpha
    m
  end

  def table(model, m)
    leg = model.definitions.add("Table Leg")
    box(leg.entities, 0, 0, 0, 3, 3, 28).each { |f| f.material = m[:metal] }
    table = model.definitions.add("Table")
    box(table.entities, 0, 0, 28, 60, 36, 2).each { |f| f.material = m[:wood] }
    [[2, 2], [55, 2], [2, 31], [55, 31]].each do |x, y|
      table.entities.add_instance(leg, Geom::Transformation.new([x, y, 0]))
    end
    table
  end

  def chair(model, m)
    leg = model.definitions["Table Leg"]
    chair = model.definitions.add("Chair")
    box(chair.entities, 0, 0, 17, 18, 18, 2).each { |f| f.material = m[:fabric] }
    box(chair.entities, 0, 16, 19, 18, 2, 18).each { |f| f.material = m[:wood] }
    [[0, 0], [15, 0], [0, 15], [15, 15]].each do |x, y|
      chair.entities.add_instance(leg, Geom::Transformation.new([x, y, 0]) * Geom::Transformation.scaling(ORIGIN, 1, 1, 17.0 / 28))
    end
    chair
  end

  def room(model, m)
    walls = model.entities.add_group
    walls.name = "Walls"
    e = walls.entities
    e.add_face([0, 0, 0], [400, 0, 0], [400, 300, 0], [0, 300, 0]).material = m[:floor]
    [[[0, 300, 0], [400, 300, 0], [400, 300, 110], [0, 300, 110]],
     [[0, 0, 0], [0, 300, 0], [0, 300, 110], [0, 0, 110]],
     [[400, 0, 0], [400, 0, 110], [400, 300, 110], [400, 300, 0]]].each { |pts| e.add_face(pts).material = m[:wall] }
  end

  def furnish(model, m, folder)
    ents = model.entities
    tbl = ents.add_instance(table(model, m), Geom::Transformation.new([170, 130, 0]))
    tbl.name = "Dining Table"
    seat = chair(model, m)
    [[180, 110, 0], [212, 110, 0], [180, 170, Math::PI], [212, 170, Math::PI]].each do |x, y, a|
      ents.add_instance(seat, Geom::Transformation.new([x, y, 0]) * Geom::Transformation.rotation([9, 9, 0], Z_AXIS, a))
    end
    sofa = ents.add_group
    sofa.name = "Sofa"
    box(sofa.entities, 20, 200, 0, 90, 35, 16).each { |f| f.material = m[:fabric] }
    box(sofa.entities, 20, 230, 16, 90, 5, 18).each { |f| f.material = m[:fabric] }
    lamp = ents.add_group
    lamp.name = "Lamp"
    box(lamp.entities, 340, 250, 0, 4, 4, 60).each { |f| f.material = m[:metal] }
    box(lamp.entities, 332, 242, 60, 20, 20, 12).each { |f| f.material = m[:glass] }
    pic = png(File.join(folder, "picture.png"), 40, 30) { |x, y| [200 - y * 3, 120 + x * 2, 90 + y * 4] }
    image = ents.add_image(pic, [150, 299.5, 50], 80)
    image.transform!(Geom::Transformation.rotation([150, 299.5, 50], X_AXIS, Math::PI / 2))
  end

  def pages(model)
    view = model.active_view
    { "Overview" => [[200, -250, 200], [200, 150, 20]], "Table" => [[120, 60, 70], [200, 150, 30]],
      "Sofa" => [[300, 120, 60], [60, 220, 20]] }.each do |name, (eye, target)|
      view.camera = Sketchup::Camera.new(eye, target, [0, 0, 1])
      model.pages.add(name)
    end
    model.pages.selected_page = model.pages[0]
  end

  # Builds the room into the model as one undo step; pictures are written to
  # folder and read into the model, which keeps their bytes. Without a folder
  # they go to a temporary one, removed once the model holds them.
  def build(model = Sketchup.active_model, folder = nil)
    return Dir.mktmpdir("sample-room") { |temporary| build(model, temporary) } unless folder

    model.start_operation("Sample Room", true)
    m = materials(model, folder)
    room(model, m)
    furnish(model, m, folder)
    pages(model)
    model.commit_operation
    model
  end
end

if $PROGRAM_NAME == __FILE__
  model = SampleRoom.build
  out = ARGV[0] || "sample_room.json"
  model.save(out)
  puts "Wrote #{out}: #{model.entities.count} entities, #{model.definitions.count} definitions, " \
       "#{model.materials.count} materials, #{model.pages.count} pages"
end

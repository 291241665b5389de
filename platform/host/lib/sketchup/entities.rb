module Sketchup
  # The entities of a model or of a component definition, in insertion order.
  class Entities
    include Enumerable

    attr_reader :model, :parent

    def initialize(model, parent)
      @model = model
      @parent = parent
      @items = []
    end

    def each(&) = @items.dup.each(&)
    def [](i) = @items[i]
    def length = @items.size
    alias size length
    alias count length
    def to_a = @items.dup
    def empty? = @items.empty?
    def include?(e) = @items.include?(e)

    def add_face(*args)
      insert(Face.new(@model, self, Entities.points_of(args)))
    end

    def add_line(p1, p2)
      insert(Edge.new(@model, self, Geom::Point3d.new(p1.to_a), Geom::Point3d.new(p2.to_a)))
    end

    def add_edges(*pts)
      pts = Entities.points_of(pts)
      pts.each_cons(2).map { |a, b| add_line(a, b) }
    end

    # Circles, arcs and polygons are their edges, as in the modeller: a face
    # comes from handing the edges to add_face.
    def add_circle(center, normal, radius, segments = 24)
      raise ArgumentError, "a circle needs at least 3 segments" if segments < 3
      x, = Entities.plane_axes(normal)
      add_arc(center, x, normal, radius, 0.0, 2 * Math::PI, segments)
    end

    def add_ngon(center, normal, radius, sides = 24)
      raise ArgumentError, "a polygon needs at least 3 sides" if sides < 3
      add_circle(center, normal, radius, sides)
    end

    # Angles in radians from xaxis, counterclockwise about normal.
    def add_arc(center, xaxis, normal, radius, start_angle, end_angle, segments = 12)
      raise ArgumentError, "an arc needs a radius above 0" unless radius.positive?
      raise ArgumentError, "an arc needs at least 1 segment" if segments < 1
      sweep = end_angle - start_angle
      raise ArgumentError, "an arc needs two different angles" if sweep.abs < 1e-12
      x, y = Entities.plane_axes(normal, xaxis)
      c = Geom::Point3d.new(center.to_a)
      pts = (0..segments).map do |i|
        a = start_angle + sweep * i / segments
        c.offset(x, radius * Math.cos(a)).offset(y, radius * Math.sin(a))
      end
      pts[-1] = pts[0].clone if (sweep.abs - 2 * Math::PI).abs < 1e-12
      add_edges(pts)
    end

    # Unit x and y axes in the plane at right angles to normal, x along
    # xaxis's part in that plane when one is given.
    def self.plane_axes(normal, xaxis = nil)
      z = Geom::Vector3d.new(normal.to_a)
      raise ArgumentError, "the normal has no length" unless z.valid?
      z.normalize!
      return z.axes.first(2) unless xaxis
      x = Geom::Vector3d.new(xaxis.to_a)
      x -= Geom::Vector3d.new(z.to_a.map { |c| c * x.dot(z) })
      raise ArgumentError, "the x axis must not be parallel to the normal" unless x.valid?
      x.normalize!
      [x, z.cross(x)]
    end

    # Points given one by one or as one array; edges give their start.
    def self.points_of(args)
      args = args.first if args.size == 1 && args.first.is_a?(Array) && !args.first.first.is_a?(Numeric)
      args.map { |a| a.is_a?(Edge) ? a.start.position : Geom::Point3d.new(a.to_a) }
    end

    def add_cpoint(point) = insert(ConstructionPoint.new(@model, self, Geom::Point3d.new(point.to_a)))

    # With entities given, they move into the new group, as in the modeller.
    def add_group(*ents)
      definition = @model.definitions._new_definition("Group", group: true)
      group = Group.new(@model, self, definition)
      ents.flatten.each do |e|
        next unless e.is_a?(Drawingelement) && @items.include?(e)
        _remove(e)
        group.entities._adopt(e)
      end
      # Taken back, the group's definition goes with it.
      insert(group) { |deleted| definition._mark_deleted(deleted) }
    end

    def add_instance(definition, transformation)
      raise ArgumentError, "not a component definition" unless definition.is_a?(ComponentDefinition)
      t = transformation.is_a?(Geom::Transformation) ? transformation : Geom::Transformation.new(transformation)
      insert(ComponentInstance.new(@model, self, definition, t))
    end

    def add_image(path, point, width, height = nil)
      insert(Image.new(@model, self, path.to_s, Geom::Point3d.new(point.to_a), width, height))
    end

    def add_section_plane(plane) = insert(SectionPlane.new(@model, self, plane))

    def erase_entities(*ents)
      ents.flatten.each { |e| e.erase! if e.respond_to?(:erase!) && @items.include?(e) }
      nil
    end

    def clear!
      @items.dup.each(&:erase!)
      true
    end

    # Moves an existing entity here (groups made from existing entities).
    def _adopt(e)
      e._move_to(self)
      @items << e
    end

    def _remove(e)
      i = @items.index(e)
      @items.delete_at(i) if i
      i
    end

    def _erase(e)
      i = _remove(e) or return
      e._mark_deleted
      @model._journal("Erase", lambda do
        _remove(e)
        e._mark_deleted
      end) do
        e._mark_deleted(false)
        @items.insert(i, e)
      end
    end

    # Bulk loading (model file, generators) appends without recording undo.
    def _append(e) = @items << e

    private

    # `also` marks what the entity brings along (a group's own definition) deleted, or not.
    def insert(e, &also)
      @items << e
      again = lambda do
        @items << e
        e._mark_deleted(false)
        also&.call(false)
      end
      @model._journal("Add #{e.typename}", again) do
        _remove(e)
        e._mark_deleted
        also&.call(true)
      end
      e
    end
  end
end

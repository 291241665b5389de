module Sketchup
  # A picture placed in the model. Its bytes are kept with the model, so the
  # model file carries them and a texture writer can write them out.
  class Image < Drawingelement
    attr_reader :path, :pixelwidth, :pixelheight

    def initialize(model, entities, path, origin, width, height)
      super(model, entities)
      @path = path
      @data = ImageFile.read(path)
      @pixelwidth, @pixelheight = ImageFile.size_of(@data)
      @origin = origin
      @width = Float(width)
      @height = height ? Float(height) : @width * @pixelheight / [@pixelwidth, 1].max
      @normal = Z_AXIS.clone
      @zrotation = 0.0
    end

    def origin = @origin.clone
    def normal = @normal.clone
    def zrotation = @zrotation
    def width = @width
    def height = @height
    def width=(w)
      set_recorded(:@width, Float(w), "Scale")
    end
    def height=(h)
      set_recorded(:@height, Float(h), "Scale")
    end
    def origin=(p)
      set_recorded(:@origin, Geom::Point3d.new(p.to_a), "Move")
    end
    def _data = @data

    def transform!(t)
      old = [@origin, @normal, @zrotation]
      x_before = Geom::Transformation.rotation(ORIGIN, @normal, @zrotation) * @normal.axes[0]
      @origin = t * @origin
      @normal = (t * @normal).normalize
      x_after = (t * x_before).normalize
      base = @normal.axes[0]
      @zrotation = Math.atan2(base.cross(x_after).dot(@normal), base.dot(x_after))
      now = [@origin, @normal, @zrotation]
      journal("Move", -> { @origin, @normal, @zrotation = now }) { @origin, @normal, @zrotation = old }
      true
    end

    def transformation
      x, y, z = @normal.axes
      r = Geom::Transformation.rotation(ORIGIN, z, @zrotation)
      Geom::Transformation.new(r * x, r * y, z, @origin)
    end

    def bounds
      t = transformation
      Geom::BoundingBox.new.add([[0, 0, 0], [@width, 0, 0], [@width, @height, 0], [0, @height, 0]].map do |c|
        t * Geom::Point3d.new(c)
      end)
    end

    # Restores an image from the model file without the source file on disk.
    def _restore(data, origin, normal, zrotation, width, height)
      @data = data
      @pixelwidth, @pixelheight = ImageFile.size_of(data)
      @origin, @normal, @zrotation, @width, @height = origin, normal, zrotation, width, height
    end
  end

  class SectionPlane < Drawingelement
    def initialize(model, entities, plane)
      super(model, entities)
      @plane = SectionPlane.plane_of(plane)
      @active = false
      @name = ""
    end

    # [a, b, c, d] or [point, normal].
    def self.plane_of(plane)
      return plane.map { |v| Float(v) } if plane.size == 4
      p = Geom::Point3d.new(plane[0].to_a)
      n = Geom::Vector3d.new(plane[1].to_a).normalize
      [n.x, n.y, n.z, -n.dot(p)]
    end

    def get_plane = @plane.dup
    def set_plane(plane) = tap { set_recorded(:@plane, SectionPlane.plane_of(plane), "Move") }
    def activate = tap { @active = true }
    def active? = @active
    def name = @name
    def name=(n)
      @name = n.to_s
    end
  end

  # Reads image files for their bytes and pixel size (PNG, JPEG, BMP).
  module ImageFile
    def self.read(path)
      File.binread(path)
    rescue SystemCallError => e
      raise ArgumentError, "cannot read image file #{path}: #{e.message}"
    end

    def self.size_of(data)
      if data.start_with?("\x89PNG".b) && data.bytesize >= 24
        data.byteslice(16, 8).unpack("NN")
      elsif data.start_with?("BM".b) && data.bytesize >= 26
        w, h = data.byteslice(18, 8).unpack("l<l<")
        [w, h.abs]
      elsif data.start_with?("\xFF\xD8".b)
        jpeg_size(data)
      else
        [0, 0]
      end
    end

    def self.jpeg_size(data)
      i = 2
      while i + 9 < data.bytesize
        return [0, 0] unless data.getbyte(i) == 0xFF
        marker = data.getbyte(i + 1)
        len = data.byteslice(i + 2, 2).unpack1("n")
        return data.byteslice(i + 5, 4).unpack("nn").reverse if (0xC0..0xCF).include?(marker) && ![0xC4, 0xC8, 0xCC].include?(marker)
        i += 2 + len
      end
      [0, 0]
    end
  end
end

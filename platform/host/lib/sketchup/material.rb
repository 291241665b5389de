module Sketchup
  class Texture < Entity
    attr_reader :filename, :image_width, :image_height

    # width and height are the size of one tile in the model, in inches.
    def initialize(model, filename, data)
      super(model)
      @filename = filename
      @data = data
      @image_width, @image_height = ImageFile.size_of(data)
      @width = @image_width.positive? ? @image_width.to_f : 1.0
      @height = @image_height.positive? ? @image_height.to_f : 1.0
    end

    def width = @width
    def height = @height

    def size=(s)
      w, h = s.is_a?(Array) ? s : [s, s * @height / @width]
      @width = Float(w)
      @height = Float(h)
    end

    def width=(w)
      self.size = [w, @height]
    end
    def height=(h)
      self.size = [@width, h]
    end
    def valid? = true
    def _data = @data
  end

  # A material of the model; every change is reported to the materials'
  # observers (onMaterialChange), never an attribute change.
  class Material < Entity
    attr_reader :name, :color, :alpha, :texture

    def initialize(model, name)
      super(model)
      @name = name
      @color = Color.new(255, 255, 255)
      @alpha = 1.0
      @texture = nil
    end

    def display_name = @name
    def use_alpha? = @alpha < 1.0
    def materialType = @texture ? 1 : 0

    def name=(n)
      n = n.to_s
      raise ArgumentError, "a material name cannot be empty" if n.empty?
      change(:@name, @model.materials[n] && !@model.materials[n].equal?(self) ? @model.materials.unique_name(n) : n)
    end

    def color=(c)
      change(:@color, c.nil? ? Color.new(255, 255, 255) : Color.new(c))
    end
    def alpha=(a)
      change(:@alpha, Float(a).clamp(0.0, 1.0))
    end

    # A file path (read now and kept with the model) or nil to remove it.
    def texture=(t)
      tex = case t
            when nil then nil
            when Texture then t
            else Texture.new(@model, t.to_s, ImageFile.read(t.to_s))
            end
      change(:@texture, tex)
    end

    def _restore(color, alpha, texture)
      @color = color
      @alpha = alpha
      @texture = texture
    end

    private

    def change(ivar, value)
      check_alive
      old = instance_variable_get(ivar)
      instance_variable_set(ivar, value)
      set = lambda do |state|
        instance_variable_set(ivar, state)
        @model.materials._changed(self)
      end
      journal("Edit Material", -> { set.call(value) }) { set.call(old) }
      @model.materials._changed(self)
      value
    end
  end

  class Materials < Entity
    include NamedCollection

    def initialize(model)
      super(model)
      @items = []
      @observers = []
      @current = nil
    end

    def current = @current
    def current=(m)
      @current = _resolve(m)
    end

    def add(name = "Material")
      m = Material.new(@model, unique_name(name.to_s.empty? ? "Material" : name.to_s))
      @items << m
      journal("Add Material", -> { m._mark_deleted(false) }) { m._mark_deleted }
      notify(:onMaterialAdd, m)
      m
    end

    def unique_name(base)
      return base unless self[base]
      stem = base.sub(/\d+\z/, "")
      (1..).each { |i| return "#{stem}#{i}" unless self["#{stem}#{i}"] }
    end

    def add_observer(o) = !!(@observers << o unless @observers.include?(o))
    def remove_observer(o) = !@observers.delete(o).nil?

    # What entities accept as their material: a material, its name, or nil.
    def _resolve(m)
      case m
      when nil, Material then m
      when String then self[m] || raise(ArgumentError, "no material named #{m}")
      else raise ArgumentError, "not a material: #{m.inspect}"
      end
    end

    def _changed(m) = notify(:onMaterialChange, m)
    def _append(m) = @items << m

    private

    def notify(event, material)
      @observers.dup.each { |o| o.public_send(event, self, material) if o.respond_to?(event) }
    end
  end
end

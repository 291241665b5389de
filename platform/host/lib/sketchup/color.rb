module Sketchup
  class Color
    NAMES = { "black" => [0, 0, 0], "white" => [255, 255, 255], "red" => [255, 0, 0], "green" => [0, 128, 0],
              "lime" => [0, 255, 0], "blue" => [0, 0, 255], "yellow" => [255, 255, 0], "gray" => [128, 128, 128],
              "orange" => [255, 165, 0], "brown" => [165, 42, 42], "beige" => [245, 245, 220] }.freeze

    attr_reader :red, :green, :blue, :alpha

    # (r, g, b[, a]), ([r, g, b[, a]]), a colour name, or another colour.
    def initialize(*args)
      args = args.first.to_a if args.size == 1 && (args.first.is_a?(Array) || args.first.is_a?(Color))
      if args.size == 1 && args.first.is_a?(String)
        rgb = NAMES[args.first.downcase] or raise ArgumentError, "unknown colour name #{args.first}"
        args = rgb
      end
      raise ArgumentError, "a colour needs 3 or 4 components" unless [3, 4].include?(args.size)
      @red, @green, @blue, @alpha = (args + [255]).first(4).map { |v| Color.channel(v) }
    end

    def self.channel(v)
      v = v.is_a?(Float) && v <= 1.0 ? (v * 255).round : Integer(v.round)
      v.clamp(0, 255)
    end

    def self.names = NAMES.keys
    def red=(v)
      @red = Color.channel(v)
    end
    def green=(v)
      @green = Color.channel(v)
    end
    def blue=(v)
      @blue = Color.channel(v)
    end
    def alpha=(v)
      @alpha = Color.channel(v)
    end
    def to_a = [@red, @green, @blue, @alpha]
    def ==(o) = o.is_a?(Color) && to_a == o.to_a
    def to_s = "Color(#{to_a.join(', ')})"
    alias inspect to_s
  end
end

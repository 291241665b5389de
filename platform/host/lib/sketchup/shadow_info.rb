module Sketchup
  # Location, time and sun of the model. "ShadowTime" is a Time; readers get a
  # copy, so converting it (Time#utc changes its receiver) leaves the model alone.
  class ShadowInfo < Entity
    DEFAULTS = {
      "City" => "Greenwich", "Country" => "United Kingdom", "Latitude" => 51.48, "Longitude" => 0.0,
      "TZOffset" => 0.0, "NorthAngle" => 0.0, "ShadowTime" => Time.utc(2014, 6, 21, 12, 0, 0),
      "DisplayShadows" => false, "UseSunForAllShading" => false, "DisplayOnGroundPlane" => true,
      "DaylightSavings" => false, "Light" => 80, "Dark" => 45
    }.freeze

    def initialize(model)
      super(model)
      @values = DEFAULTS.dup
    end

    def [](key)
      return sun_direction if key == "SunDirection"
      v = @values[key.to_s]
      v.is_a?(Time) ? v.dup : v
    end

    def []=(key, value)
      key = key.to_s
      raise ArgumentError, "SunDirection follows from time and place" if key == "SunDirection"
      old = @values[key]
      @values[key] = now = value.is_a?(Time) ? value.dup : value
      journal("Shadows", -> { @values[key] = now }) { @values[key] = old }
    end

    def keys = @values.keys + ["SunDirection"]
    def each(&) = keys.map { |k| [k, self[k]] }.each(&)
    alias each_pair each
    def _values = @values
    def _restore(values) = @values.merge!(values)

    # A plain solar-position estimate (declination and hour angle), good to
    # a degree or so; the north angle turns it about the vertical.
    def sun_direction
      t = @values["ShadowTime"].dup.utc
      lat = @values["Latitude"].to_f * Math::PI / 180
      decl = 23.44 * Math::PI / 180 * Math.sin(2 * Math::PI * (284 + t.yday) / 365.0)
      solar_hours = t.hour + t.min / 60.0 + @values["Longitude"].to_f / 15.0
      ha = (solar_hours - 12) * 15 * Math::PI / 180
      alt = Math.asin(Math.sin(lat) * Math.sin(decl) + Math.cos(lat) * Math.cos(decl) * Math.cos(ha))
      az = Math.atan2(-Math.sin(ha), Math.tan(decl) * Math.cos(lat) - Math.sin(lat) * Math.cos(ha))
      az -= @values["NorthAngle"].to_f * Math::PI / 180
      Geom::Vector3d.new(Math.cos(alt) * Math.sin(az), Math.cos(alt) * Math.cos(az), Math.sin(alt)).normalize
    end
  end
end

# Lengths are plain Floats in inches; these conversions are what scripts call.
class Numeric
  INCHES_PER_METRE = 1.0 / 0.0254 unless const_defined?(:INCHES_PER_METRE)

  def to_m = to_f * 0.0254
  def to_cm = to_f * 2.54
  def to_mm = to_f * 25.4
  def to_feet = to_f / 12.0
  def to_inch = to_f
  def to_l = to_f
  def m = to_f * INCHES_PER_METRE
  def cm = to_f / 2.54
  def mm = to_f / 25.4
  def feet = to_f * 12.0
  def inch = to_f

  # Angles: the API takes radians; `degrees` reads a number as degrees and
  # `radians` reads it as radians, answering degrees.
  def degrees = to_f * Math::PI / 180.0
  def radians = to_f * 180.0 / Math::PI
end

class String
  LENGTH_UNITS = { "" => 1.0, "\"" => 1.0, "in" => 1.0, "inch" => 1.0, "'" => 12.0, "ft" => 12.0,
                   "feet" => 12.0, "m" => 1.0 / 0.0254, "cm" => 1.0 / 2.54, "mm" => 1.0 / 25.4 }.freeze

  # Reads "2.5m", "12\"", "3'", "40cm" or a plain number (inches); raises
  # ArgumentError for anything else, as the modeller does.
  def to_l
    m = strip.match(/\A([-+]?(?:\d+(?:[.,]\d*)?|[.,]\d+)(?:[eE][-+]?\d+)?)\s*([a-z'"]*)\z/)
    factor = m && LENGTH_UNITS[m[2]]
    raise ArgumentError, "Cannot convert \"#{self}\" to Length" unless factor
    Float(m[1].tr(",", ".")) * factor
  end
end

# Seeded mutations of a host model file's JSON text, for the reader's mutation
# test and the fuzz loop: values swapped for numbers that break arithmetic or
# for other types, lists and objects cut, and raw bytes changed.
module ModelMutations
  ODD_VALUES = ["Infinity", "-Infinity", "NaN", "1e400", "-1e400", "-1", "0", "-0.0", "4294967296", "1e-320",
                "null", "true", "\"\"", "\"x\"", "[]", "{}", "[[]]", "[1]", "[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17]",
                "{\"$time\":\"x\"}", "{\"$point\":1}", "{\"$bytes\":\"!\"}", "\"\\u0000\""].freeze
  SCALAR = /-?\d+(?:\.\d+)?(?:[eE][-+]?\d+)?|"(?:[^"\\]|\\.)*"|true|false|null/

  def self.spans(text, pattern)
    text.to_enum(:scan, pattern).map { Regexp.last_match.offset(0) }
  end

  # One mutation of the text; the same generator state gives the same result.
  def self.mutate(text, rng)
    text = text.b
    case rng.rand(5)
    when 0, 1
      from, to = spans(text, SCALAR).sample(random: rng) || [0, 0]
      text[0...from] + ODD_VALUES.sample(random: rng) + text[to..]
    when 2
      # An opening bracket's contents emptied or cut short.
      at = spans(text, /[\[{]/).sample(random: rng)&.first || 0
      text[0..at] + text[(at + 1 + rng.rand(64))..].to_s
    when 3
      3.times.reduce(text) do |t, _|
        t = t.dup
        t.setbyte(rng.rand(t.bytesize), rng.rand(256)) unless t.empty?
        t
      end
    else
      text[0, rng.rand(text.bytesize + 1)]
    end
  end

  # Loads the file; answers nil when it is read or refused with the reader's
  # own error, else the exception that escaped.
  def self.escape_of(path)
    Sketchup::ModelFile.load(path)
    nil
  rescue Sketchup::ModelFile::Error
    nil
  rescue Exception => e # rubocop:disable Lint/RescueException
    e
  end
end

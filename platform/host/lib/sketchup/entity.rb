module Sketchup
  # Base of everything in a model: an identity, a validity flag and attribute
  # dictionaries, which persist with the model.
  class Entity
    @@next_id = 0

    attr_reader :entityID

    def initialize(model = nil)
      @entityID = (@@next_id += 1)
      @model = model
      @deleted = false
      @dicts = nil
    end

    def model = @model
    def parent = @model
    def valid? = !@deleted && (@model.nil? || @model.equal?(self) || @model.valid?)
    def deleted? = !valid?
    def typename = self.class.name.split("::").last
    def to_s = "#<#{self.class.name}:#{@entityID}>"
    alias inspect to_s

    def attribute_dictionaries
      check_alive
      @dicts.nil? || @dicts.empty? ? nil : AttributeDictionaries.new(self, @dicts)
    end

    def attribute_dictionary(name, create = false)
      check_alive
      name = name.to_s
      dict = @dicts && @dicts[name]
      return dict if dict || !create
      (@dicts ||= {})[name] = dict = AttributeDictionary.new(self, name)
      journal("Set Attribute", -> { @dicts[name] = dict }) { @dicts.delete(name) }
      dict
    end

    def get_attribute(dict_name, key, default = nil)
      check_alive
      dict = @dicts && @dicts[dict_name.to_s]
      return default unless dict
      value = dict[key]
      value.nil? ? default : value
    end

    def set_attribute(dict_name, key, value)
      attribute_dictionary(dict_name, true)[key] = value
    end

    # With a key: deletes that key; without: the whole dictionary.
    def delete_attribute(dict_name, key = nil)
      check_alive
      dict = @dicts && @dicts[dict_name.to_s]
      return false unless dict
      unless key.nil?
        return false unless dict.keys.include?(key.to_s)
        dict.delete_key(key)
        return true
      end
      at = @dicts.keys.index(dict.name)
      @dicts.delete(dict.name)
      journal("Delete Attribute", -> { @dicts.delete(dict.name) }) { Entity._put_back(@dicts, at, dict.name, dict) }
      true
    end

    # Undo puts a deleted entry back where it was, so the model is as it was before, its file byte for byte.
    def self._put_back(hash, at, key, value)
      pairs = hash.to_a.insert([at, hash.size].min, [key, value])
      hash.replace(pairs.to_h)
    end

    # The model file reads and writes dictionaries whole.
    def _dictionaries = (@dicts || {})
    def _restore_dictionary(name, hash)
      dict = ((@dicts ||= {})[name] = AttributeDictionary.new(self, name))
      dict._replace(hash)
    end

    def _mark_deleted(flag = true) = @deleted = flag

    protected

    def check_alive
      raise TypeError, "reference to deleted #{typename}" unless valid?
    end

    # Records how to undo a change, and how to make it again, in the model's undo history.
    def journal(name, again, &undo)
      @model&._journal(name, again, &undo)
    end
  end

  class AttributeDictionary < Entity
    include Enumerable

    attr_reader :name

    # Only values that the model file can keep are accepted.
    PLAIN = [NilClass, TrueClass, FalseClass, Integer, Float, String, Time].freeze

    def initialize(owner, name)
      super(owner.model || owner)
      @owner = owner
      @name = name
      @values = {}
    end

    def parent = @owner

    def [](key) = @values[key.to_s]

    def []=(key, value)
      raise TypeError, "reference to deleted entity" unless @owner.valid?
      key = key.to_s
      value = AttributeDictionary.checked_copy(value)
      had = @values.key?(key)
      old = @values[key]
      @values[key] = value
      journal("Set Attribute", -> { @values[key] = value }) { had ? @values[key] = old : @values.delete(key) }
      value
    end

    def delete_key(key)
      key = key.to_s
      return nil unless @values.key?(key)
      at = @values.keys.index(key)
      old = @values.delete(key)
      journal("Delete Attribute", -> { @values.delete(key) }) { Entity._put_back(@values, at, key, old) }
      old
    end

    def keys = @values.keys
    def values = @values.values
    def length = @values.size
    alias size length
    alias count length
    def each(&) = @values.each(&)
    alias each_pair each
    def each_key(&) = @values.each_key(&)
    def to_h = @values.dup
    def _replace(hash) = @values = hash.dup

    def self.checked_copy(value)
      case value
      when *PLAIN then value.is_a?(String) ? value.dup : value
      when Array then value.map { |v| checked_copy(v) }
      when Geom::Point3d, Geom::Vector3d then value.clone
      else raise ArgumentError, "attribute values must be nil, booleans, numbers, strings, times, " \
                                "points, vectors or arrays of them, not #{value.class}"
      end
    end
  end

  class AttributeDictionaries < Entity
    include Enumerable

    def initialize(owner, dicts)
      super(owner.model || owner)
      @owner = owner
      @dicts = dicts
    end

    def [](name) = @dicts[name.to_s]
    def each(&) = @dicts.values.each(&)
    def length = @dicts.size
    alias size length
    alias count length

    def delete(dict)
      @owner.delete_attribute(dict.is_a?(AttributeDictionary) ? dict.name : dict.to_s)
      self
    end
  end
end

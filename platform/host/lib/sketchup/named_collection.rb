module Sketchup
  # The reading side of the model's collections of named entities (layers,
  # pages, materials): the items still alive, in order, counted, and found by
  # position or by name.
  module NamedCollection
    include Enumerable

    def each(&) = @items.select(&:valid?).each(&)
    def length = each.count
    alias size length
    def count(*args, &) = args.empty? && !block_given? ? length : super

    def [](key)
      key.is_a?(Integer) ? each.to_a[key] : each.find { |item| item.name == key.to_s }
    end
  end
end

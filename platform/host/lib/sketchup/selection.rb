module Sketchup
  class Selection
    include Enumerable

    attr_reader :model

    def initialize(model)
      @model = model
      @items = []
    end

    def each(&) = @items.select(&:valid?).each(&)
    def to_a = each.to_a
    def length = to_a.size
    alias size length
    alias nitems length
    def count(*args, &) = args.empty? && !block_given? ? length : super
    def [](i) = to_a[i]
    def first = to_a.first
    def empty? = to_a.empty?
    def single_object? = length == 1
    def include?(e) = to_a.include?(e)
    alias contains? include?

    def add(*ents)
      ents.flatten.each { |e| @items << e unless @items.include?(e) }
      length
    end

    def remove(*ents)
      ents.flatten.each { |e| @items.delete(e) }
      length
    end

    def toggle(*ents)
      ents.flatten.each { |e| @items.include?(e) ? @items.delete(e) : @items << e }
      length
    end

    def clear = tap { @items.clear }
  end
end

module Host
  # The Ruby console: whatever is written to $stdout is kept line by line and
  # still reaches the real standard output.
  class Console
    attr_reader :lines

    def self.install
      $stdout = new($stdout) unless $stdout.is_a?(Console)
      $stdout
    end

    def initialize(out)
      @out = out
      @lines = []
      @partial = +""
    end

    def clear = tap { @lines.clear }

    def write(*parts)
      text = parts.join
      @out.write(text)
      @partial << text
      *done, @partial = @partial.split("\n", -1)
      @lines.concat(done)
      text.bytesize
    end

    def puts(*args) = write(format(:puts, args)).then { nil }
    def print(*args) = write(format(:print, args)).then { nil }
    def <<(obj) = tap { write(obj.to_s) }
    def flush = tap { @out.flush }
    def sync = true
    def sync=(_v); end
    def fileno = @out.fileno
    def tty? = false
    alias isatty tty?

    private

    def format(how, args)
      s = StringIO.new
      s.public_send(how, *args)
      s.string
    end
  end
end

# The host stand-in's readers of outside files are Ruby, out of a libFuzzer
# target's reach: this loop mutates seeds for them instead, for a given time.
#   ruby -I platform/host/lib tests/fuzz/host/host_files_fuzz.rb FINDINGS SECONDS [READER] [SEED]
# READER is host_model_file or host_image_headers; without one both share the time.
# Seeds: the example models saved by the examples themselves, and small
# pictures of each kind the image reader sizes. An input that makes a reader
# raise anything but its own refusal is kept in FINDINGS/<reader>/.
require "digest"
require "fileutils"
require "tmpdir"
require "host"
require_relative "model_mutations"

findings = ARGV.fetch(0)
seconds = Float(ARGV.fetch(1))
readers = ARGV[2] ? [ARGV[2]] : %w[host_model_file host_image_headers]
rng = Random.new(Integer(ARGV[3] || Random.new_seed % 2**31))
root = File.expand_path("../../..", __dir__)
work = Dir.mktmpdir("host-files-fuzz")

# Each example with the arguments that make it save a small model.
models = { "sample_room" => [], "courtyard" => ["200"] }.map do |name, args|
  out = File.join(work, "#{name}.json")
  system(RbConfig.ruby, "-I", File.join(root, "platform/host/lib"), File.join(root, "examples/#{name}.rb"), *args, out,
         exception: true, out: File::NULL)
  File.binread(out)
end
Host.reset!(support_folder: work)

pictures = [Sketchup::ImageWriter.png(3, 2),
            "BM".b + [70, 0, 54, 40, 2, -2, 1, 24, 0, 16, 0, 0, 0, 0].pack("VVVVl<l<vvVVVVVV") + "\0".b * 16,
            "\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00\xFF\xC0\x00\x11\x08\x00\x02\x00\x03\x03".b +
              "\x01\x22\x00\x02\x11\x01\x03\x11\x01\xFF\xD9".b]

def keep(findings, reader, bytes, error)
  folder = File.join(findings, reader)
  FileUtils.mkdir_p(folder)
  path = File.join(folder, "crash-#{Digest::SHA1.hexdigest(bytes)}")
  File.binwrite(path, bytes)
  warn "#{reader}: #{error.class}: #{error.message.lines.first&.strip} -> #{path}"
end

model_path = File.join(work, "mutated.json")
# Each reader's one run: nil when it read or refused the bytes as it should, else what escaped.
rounds = {
  "host_model_file" => lambda do
    bytes = ModelMutations.mutate(models.sample(random: rng), rng)
    File.binwrite(model_path, bytes)
    [bytes, ModelMutations.escape_of(model_path)]
  end,
  "host_image_headers" => lambda do
    bytes = pictures.sample(random: rng).b
    rng.rand(1..4).times { bytes.setbyte(rng.rand(bytes.bytesize), rng.rand(256)) }
    bytes = bytes[0, rng.rand(bytes.bytesize + 1)] if rng.rand(4).zero?
    begin
      size = Sketchup::ImageFile.size_of(bytes)
      raise TypeError, "answered #{size.inspect}" unless size.is_a?(Array) && size.size == 2 && size.all?(Integer)
      [bytes, nil]
    rescue StandardError => e
      [bytes, e]
    end
  end
}
unknown = readers - rounds.keys
abort("unknown reader: #{unknown.join(', ')} (known: #{rounds.keys.join(', ')})") unless unknown.empty?

runs = Hash.new(0)
found = Hash.new(0)
started = Process.clock_gettime(Process::CLOCK_MONOTONIC)
deadline = started + seconds
while Process.clock_gettime(Process::CLOCK_MONOTONIC) < deadline
  readers.each do |reader|
    bytes, error = rounds.fetch(reader).call
    runs[reader] += 1
    next unless error

    found[reader] += 1
    keep(findings, reader, bytes, error)
  end
end
FileUtils.rm_rf(work)
elapsed = Process.clock_gettime(Process::CLOCK_MONOTONIC) - started
runs.each { |reader, count| puts "#{reader}: #{elapsed.round} s, #{count} runs, #{found[reader]} findings" }
exit(found.values.sum.zero? ? 0 : 1)

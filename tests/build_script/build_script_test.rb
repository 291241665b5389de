# The entry script's verbs that share build/ configure it once between them: a verb run after another
# only rebuilds what changed, and every one of them builds with warnings as errors, as CI's test verb does.
# The script runs in a copy of its own with stand-ins for cmake, ctest and ruby that record their arguments.
require "minitest/autorun"
require "fileutils"
require "open3"
require "tmpdir"

class BuildScriptTest < Minitest::Test
  SCRIPT = File.join(ENV.fetch("ORVELLE_SOURCE_DIR"), "orvelle")

  # cmake configuring (-S ... -B DIR ...) writes DIR/build.ninja as a real configure does.
  CMAKE = <<~'SH'
    #!/bin/sh
    echo "cmake $*" >>"$TOOL_LOG"
    dir=""
    while [ $# -gt 0 ]; do
      case "$1" in -B) dir="$2"; shift ;; esac
      shift
    done
    if [ -n "$dir" ]; then mkdir -p "$dir" && : >"$dir/build.ninja"; fi
  SH
  RECORDER = <<~'SH'
    #!/bin/sh
    echo "$(basename "$0") $*" >>"$TOOL_LOG"
  SH

  def setup
    @tmp = Dir.mktmpdir("build-script-test")
    @root = File.join(@tmp, "tree")
    @bin = File.join(@tmp, "bin")
    FileUtils.mkdir_p([@root, @bin])
    FileUtils.cp(SCRIPT, @root)
    File.write(File.join(@root, "debian-packages.txt"), "# nothing to install\n")
    { "cmake" => CMAKE, "ctest" => RECORDER, "ruby" => RECORDER }.each do |name, body|
      File.write(File.join(@bin, name), body)
      File.chmod(0o755, File.join(@bin, name))
    end
    @log = File.join(@tmp, "tools.log")
  end

  def teardown = FileUtils.rm_rf(@tmp)

  def run_verb(verb)
    env = { "PATH" => "#{@bin}:#{ENV.fetch('PATH')}", "TOOL_LOG" => @log, "DISPLAY" => ":0",
            "ORVELLE_OWN_DISPLAY" => "0", "CC" => nil, "CXX" => nil, "ORVELLE_BUILD_TYPE" => nil }
    out, status = Open3.capture2e(env, File.join(@root, "orvelle"), verb)
    assert status.success?, "./orvelle #{verb} failed:\n#{out}"
  end

  def configures
    File.readlines(@log, chomp: true).select { |line| line.start_with?("cmake ") && line.include?(" -S ") }
  end

  def test_verbs_sharing_the_build_folder_configure_it_once_with_warnings_as_errors
    [%w[demo test], %w[build test], %w[test demo], %w[test build], %w[build demo test]].each do |verbs|
      File.delete(@log) if File.exist?(@log)
      FileUtils.rm_rf(File.join(@root, "build"))
      verbs.each { |verb| run_verb(verb) }
      assert_equal 1, configures.size, "#{verbs.join(', ')} configured build/ more than once:\n#{configures.join("\n")}"
      assert_includes configures.first.split, "-DORVELLE_WERROR=ON", "#{verbs.join(', ')}: #{configures.first}"
      builds = File.readlines(@log, chomp: true).count { |line| line.start_with?("cmake --build build ") }
      assert_equal verbs.size, builds, "every verb builds build/"
    end
  end
end

require_relative "helper"
require_relative "../fuzz/host/model_mutations"

class ModelFileTest < HostTest
  def build_model
    m = model
    m.set_attribute("KT_Render", "preset", "RenderSettings/Express/1) Easy/02. Low.xml")
    m.set_attribute("Orvelle", "IgnoreAllDefinitionVisibility", true)
    layer = m.layers.add("Furniture")
    layer.visible = false
    wood = m.materials.add("Wood")
    wood.texture = png_file
    wood.texture.size = [24, 12]
    wood.alpha = 0.5
    wood.set_attribute("KT_mat", "ior", 1.5)
    wood.set_attribute("KT_Mat_c2", "color", [0.1, 0.2, 0.3])
    floor = square(m.entities)
    floor.material = wood
    floor.set_attribute("Kerkythea", "name", "Flöor ✓")
    leg = m.definitions.add("Leg")
    square(leg.entities, 0, 2)
    table = m.definitions.add("Table")
    table.set_attribute("Orvelle", "IgnoreDefinitionVisibility", true)
    table.entities.add_instance(leg, Geom::Transformation.new([1, 1, 0]))
    inst = m.entities.add_instance(table, Geom::Transformation.rotation([5, 5, 0], Z_AXIS, 0.3))
    inst.layer = layer
    inst.set_attribute("KT_Light", "power", 100)
    group = m.entities.add_group
    square(group.entities, 30).back_material = wood
    group.entities.add_line([0, 0, 0], [1, 1, 1]).soft = true
    m.entities.add_image(png_file("pic.png"), [3, 4, 5], 20)
    page = m.pages.add("Front")
    page.set_attribute("KT_Cam", "fov", 40.0)
    page.set_attribute("KT_Cam", "when", Time.utc(2020, 1, 2, 3, 4, 5))
    m.shadow_info["Latitude"] = -33.9
    m.shadow_info["ShadowTime"] = Time.utc(2015, 12, 24, 18, 30, 0)
    m
  end

  def snapshot(m)
    walk = lambda do |ents|
      ents.map do |e|
        base = [e.typename, e.material&.name, e.layer.name, e.hidden?, dicts(e)]
        base + case e
               when Sketchup::Face then [e.points.map(&:to_a), e.back_material&.name]
               when Sketchup::Edge then [e.start.position.to_a, e.end.position.to_a, e.soft?]
               when Sketchup::Group, Sketchup::ComponentInstance then [e.definition.name, e.transformation.to_a.map { |v| v.round(12) }]
               when Sketchup::Image then [e.origin.to_a, e.width, e.height, e.pixelwidth]
               else []
               end
      end
    end
    {
      model: dicts(m),
      layers: m.layers.map { |l| [l.name, l.visible?] },
      materials: m.materials.map { |x| [x.name, x.color.to_a, x.alpha, x.texture&.filename, x.texture&.width, dicts(x)] },
      definitions: m.definitions.map { |d| [d.name, d.group?, dicts(d), walk.call(d.entities)] },
      entities: walk.call(m.entities),
      pages: m.pages.map { |p| [p.name, p.camera.eye.to_a, dicts(p)] },
      shadow: %w[Latitude ShadowTime City].map { |k| m.shadow_info[k] }
    }
  end

  def dicts(e) = (e.attribute_dictionaries&.map { |d| [d.name, d.to_h] } || [])

  def test_save_and_reopen_keeps_everything
    before = snapshot(build_model)
    path = File.join(@tmp, "room.json")
    Host.save_model(path)
    Host.open_model(path)
    after = snapshot(model)
    before.each_key { |k| assert_equal before[k], after[k], "#{k} survived" }
    assert_equal "room", model.title
    out = File.join(@tmp, "out.png")
    floor = model.entities.grep(Sketchup::Face).first
    assert_equal FILE_WRITE_OK, Sketchup.create_texture_writer.write(floor, out)
    assert_equal File.binread(png_file), File.binread(out), "texture bytes travel inside the file"
    assert_empty Host.undo_steps, "opening records no undo steps"
  end

  def test_bad_files_raise_and_leave_the_model_alone
    build_model
    current = model
    good = File.join(@tmp, "good.json")
    Host.save_model(good)
    text = File.read(good)
    cases = {
      "truncated" => text[0, text.size / 2],
      "foreign" => '{"format":"something-else","version":1}',
      "newer" => text.sub('"version":1', '"version":99'),
      "dangling definition" => text.sub(/"definition":\d+/, '"definition":999'),
      "unknown entity" => text.sub('"type":"face"', '"type":"teapot"'),
      "a name that is no UTF-8" => text.sub('"material":"Wood"', "\"material\":\"Wood\xFF\"").b,
      "infinite colour" => text.sub(/"color":\[[^\]]*\]/, '"color":[Infinity,0,0,255]'),
      "not json" => "\x00\x01binary"
    }
    cases.each do |name, body|
      path = File.join(@tmp, "#{name}.json")
      File.binwrite(path, body)
      err = assert_raises(Sketchup::ModelFile::Error, name) { Host.open_model(path) }
      assert_includes err.message, path, name
      assert_same current, model, name
      assert current.valid?, name
    end
    assert_raises(Sketchup::ModelFile::Error) { Host.open_model(File.join(@tmp, "absent.json")) }
  end

  # Seeded, so a failure names a mutation that can be made again.
  def test_every_mutated_file_is_read_or_refused_with_the_readers_error
    build_model
    good = File.join(@tmp, "good.json")
    Host.save_model(good)
    text = File.binread(good)
    rng = Random.new(30)
    path = File.join(@tmp, "mutated.json")
    refused = 0
    400.times do |number|
      File.binwrite(path, ModelMutations.mutate(text, rng))
      escaped = ModelMutations.escape_of(path)
      assert_nil escaped, "mutation #{number} of seed 30: #{escaped&.class}: #{escaped&.message}"
      refused += 1 if (Sketchup::ModelFile.load(path) rescue nil).nil?
    end
    assert_operator refused, :>, 100, "the mutations reach the reader's checks"
  end

  def test_failed_save_keeps_the_old_file
    path = File.join(@tmp, "keep.json")
    square(model.entities)
    Host.save_model(path)
    old = File.binread(path)
    model.set_attribute("Bad", "bytes", "\xFF\xFE".b)
    Host.save_model(path)
    assert_equal "\xFF\xFE".b, Sketchup::ModelFile.load(path).get_attribute("Bad", "bytes"), "binary text survives"
    File.binwrite(path, old)
    assert_raises(Sketchup::ModelFile::Error) { model.save(File.join(@tmp, "no", "such", "dir.json")) }
    assert_equal old, File.binread(path)
  end

  # Every file write of the process past the bound fails (EFBIG), as on a full
  # disk; no root is needed.
  def with_full_disk(bytes = 64)
    hard = Process.getrlimit(Process::RLIMIT_FSIZE)
    previous = Signal.trap("XFSZ", "IGNORE")
    Process.setrlimit(Process::RLIMIT_FSIZE, bytes, hard[1])
    yield
  ensure
    Process.setrlimit(Process::RLIMIT_FSIZE, *hard)
    Signal.trap("XFSZ", previous || "DEFAULT")
  end

  # The user's save on a full disk: the earlier file stays byte for byte,
  # nothing of the new one is left, and a box and the status bar name the
  # file and the reason.
  def test_a_save_the_disk_refuses_keeps_the_earlier_file_and_says_why
    build_model
    path = File.join(@tmp, "full.json")
    Host.save_model(path)
    earlier = File.binread(path)
    before = Dir.children(@tmp).sort
    model.set_attribute("More", "text", "x" * 4000)
    saved = with_full_disk { Host.save_model(path) }
    assert_equal false, saved
    assert_equal earlier, File.binread(path)
    assert_equal before, Dir.children(@tmp).sort, "no partial file is left"
    told = "cannot save the model to #{path}: File too large"
    assert_equal told, Host.messageboxes.last[:text]
    assert_equal told, Host.status_text
  end

  # View#write_image answers whether it wrote the picture; as the model's save,
  # it writes beside the file and renames, so a failed write keeps the earlier
  # picture byte for byte and leaves nothing else.
  def test_the_view_picture_replaces_a_file_whole_or_not_at_all
    folder = File.join(@tmp, "pictures")
    Dir.mkdir(folder)
    path = File.join(folder, "view.png")
    File.binwrite(path, "the earlier picture")
    view = model.active_view
    cases = {
      "written" => [-> { view.write_image(path, 40, 30) }, true],
      "a full disk" => [-> { with_full_disk { view.write_image(path, 400, 300) } }, false],
      "a folder that does not exist" => [-> { view.write_image(File.join(folder, "no", "view.png"), 4, 3) }, false],
      "a picture of no pixels" => [-> { view.write_image(path, 0, 3) }, false]
    }
    cases.each do |what, (write, written)|
      before = File.binread(path)
      assert_equal written, write.call, what
      if written
        assert_equal Sketchup::ImageWriter.png(40, 30), File.binread(path), what
      else
        assert_equal before, File.binread(path), what
      end
      assert_equal ["view.png"], Dir.children(folder), "#{what}: nothing else is left"
    end
  end

  # kill -9 at random moments of saves: the file is the earlier or the new
  # model every time, and opening it (the next start) leaves nothing else.
  def test_a_killed_save_leaves_a_whole_model_and_the_next_start_no_leftover
    build_model
    path = File.join(@tmp, "killed.json")
    contents = [0, 1].map do |n|
      model.set_attribute("Kill", "round", n)
      model.set_attribute("Bulk", "text", n.to_s * (2 << 20))
      Host.save_model(path)
      File.binread(path)
    end
    started = Process.clock_gettime(Process::CLOCK_MONOTONIC)
    model.save(path)
    one_save = Process.clock_gettime(Process::CLOCK_MONOTONIC) - started
    rng = Random.new(37)
    kills = 0
    20.times do |round|
      ready, saved_once = IO.pipe
      pid = fork do
        ready.close
        n = 0
        loop do
          n += 1
          model.set_attribute("Kill", "round", n % 2)
          model.set_attribute("Bulk", "text", (n % 2).to_s * (2 << 20))
          model.save(path)
          saved_once.write("x") if n == 1
        end
      end
      saved_once.close
      ready.read(1) # the child is past its first save: the kill falls among the next ones
      ready.close
      sleep(rng.rand * 2 * one_save)
      Process.kill(:KILL, pid)
      _, status = Process.wait2(pid)
      assert_equal 9, status.termsig, "round #{round}"
      kills += 1
      now = File.binread(path)
      assert_includes contents, now, "round #{round}: the file is one whole model"
      Host.open_model(path)
      assert_equal ["killed.json"], Dir.children(@tmp).grep(/killed/), "round #{round}: no leftover"
    end
    puts "\nhost model save: #{kills} kills, model whole every time"
  end
end

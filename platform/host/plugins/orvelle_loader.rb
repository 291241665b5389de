# Loads the rendering add-on the way the modeller does at start-up: requires
# its extension module by full path from the plug-in folder, keeps the one
# OrvelleLib object in $orvelle_render and starts it with term. Failures are
# written to the Ruby console; nothing here raises into the modeller.
module OrvelleLoader
  # Shared with the extension module: term starts nothing unless it matches.
  HANDSHAKE = 20140517 unless const_defined?(:HANDSHAKE)
  MODULE_FILE = "OrvelleLib2014.so" unless const_defined?(:MODULE_FILE)

  class << self
    attr_reader :result, :failure

    def run
      @failure = nil
      @result = start
    rescue ScriptError, StandardError => e
      @result = refuse("#{e.class}: #{e.message}")
    end

    private

    def start
      folder = Sketchup.find_support_file("Plugins/Orvelle") or return refuse("the folder Plugins/Orvelle was not found")
      path = File.join(folder, MODULE_FILE)
      return refuse("#{path} does not exist") unless File.file?(path)
      require path
      return refuse("#{MODULE_FILE} defines no class OrvelleLib") unless Object.const_defined?(:OrvelleLib)
      $orvelle_render = OrvelleLib.new
      return refuse("OrvelleLib has no method term") unless $orvelle_render.respond_to?(:term)
      $orvelle_render.term(folder, HANDSHAKE) == true || refuse("the add-on failed to start")
    end

    def refuse(why)
      @failure = why
      puts "Orvelle was not loaded: #{why}"
      false
    end
  end
end

OrvelleLoader.run

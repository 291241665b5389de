# The same tests against the module built with the Ruby 1.8 entry.
ENV["ORVELLE_MODULE"] = "OrvelleLib.so"
require_relative "module_test"

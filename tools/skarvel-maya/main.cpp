// skarvel-maya read SCENE.ma|SCENE.mb OUT.json|OUT.obj|OUT.gltf|OUT.glb
// skarvel-maya write IN.json|IN.obj|IN.gltf|IN.glb OUT.ma|OUT.mb
// skarvel-maya quit
#include "Commands.h"

#include <CLI/CLI.hpp>

#include <cstdio>

int main(int argc, char** argv) {
  CLI::App app{"Converts Maya scenes through the exchange process."};
  app.require_subcommand(1);
  ExchangeTarget target;
  Reporting reporting;
  app.add_flag("--quiet,-q", reporting.quiet, "print no summary of a finished request");
  app.add_flag("--json", reporting.json, "print the outcome of a request as one line of JSON");
  app.add_option("--maya", target.version, "Maya version of the exchange process")
      ->check(CLI::IsMember({"2016", "2015", "2014", "2010"}))
      ->default_val("2016");

  std::string readScene, readOut;
  CLI::App* read = app.add_subcommand("read", "Maya scene to a host scene file");
  read->add_option("scene", readScene, "SCENE.ma or SCENE.mb")->required();
  read->add_option("output", readOut, "OUT.json, OUT.obj, OUT.gltf or OUT.glb")->required();

  std::string writeIn, writeScene;
  CLI::App* write = app.add_subcommand("write", "host scene file to a Maya scene");
  write->add_option("input", writeIn, "IN.json, IN.obj, IN.gltf or IN.glb")->required();
  write->add_option("scene", writeScene, "OUT.ma or OUT.mb")->required();

  app.add_subcommand("quit", "end the running exchange process");

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    // One line, as every other failure.
    std::fprintf(stderr, "skarvel-maya: %s (see --help)\n", e.what());
    return 2;
  }
  try {
    if (read->parsed()) return RunRead(target, readScene, readOut, reporting);
    if (write->parsed()) return RunWrite(target, writeIn, writeScene, reporting);
    return RunQuit();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "skarvel-maya: %s\n", e.what());
    return 1;
  }
}

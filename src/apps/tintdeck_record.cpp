// tintdeck-record: the program on the virtual host, recorded to files.
#include <iostream>

#include "hosts/command_line/standard_streams.hpp"
#include "hosts/virtual/recorder.hpp"
#include "machine/temporary_files.hpp"
#include "program/program.hpp"

int main(int argc, char** argv) {
  using namespace tintdeck;
  ReserveStandardDescriptors();
  TakeBrokenPipesAsWriteErrors();
  RemoveTemporaryFilesOnEndSignals();
  const int status = RecorderMain(argc, argv, std::cout, std::cerr, RunProgram);
  return StatusAfterMessages("tintdeck-record", status, std::cout, std::cerr);
}

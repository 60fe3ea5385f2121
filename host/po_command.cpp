/*
 * Reads one catalogue file and splits the result over two streams, so the JSON on standard output
 * can be piped on while warnings stay visible. Refused entries do not change the exit code.
 */
#include "host/po_command.h"

#include "framework/po_reader.h"
#include "host/file_argument.h"
#include "platform/core/file_system.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <ostream>

int runPoCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (auto code = checkFileArgument(args, "usage: quillmere po FILE\n", out, err)) return *code;
  const std::string& file = args[0];
  std::error_code ec;
  // Folders are caught first to give them a message of their own. The error_code overload keeps
  // is_directory from throwing; on an error it returns false and readText reports the failure.
  auto text = std::filesystem::is_directory(file, ec) ? qm::Result<std::string>(qm::fail(file + " is a folder"))
                                                      : qm::FileSystem::readText(file);
  if (!text) {
    err << "quillmere po: cannot read " << file << " (" << text.error() << ")\n";
    return 1;
  }
  auto read = Frelo::PoReader::read(*text, file);
  for (const std::string& warning : read.warnings) err << "warning: " << warning << "\n";
  nlohmann::json entries(read.entries);
  // Bytes that are not UTF-8 come out as U+FFFD rather than stopping the listing.
  out << entries.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
  return 0;
}

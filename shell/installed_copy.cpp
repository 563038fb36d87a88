/*
 * Looks for an installed copy's marker file, and holds for the run the answer main sets.
 */
#include "shell/installed_copy.h"

namespace {
bool installed = false;
}

bool marked_installed(const std::filesystem::path& program_folder) {
  std::error_code ec;
  // With ec, a failed lookup gives false instead of throwing.
  return std::filesystem::is_regular_file(program_folder / "installed", ec);
}

void set_installed_copy(bool is_installed) { installed = is_installed; }
bool installed_copy() { return installed; }

// The outputs a run is asked to write, checked on Windows before it starts:
// a file is writable when it can be opened for writing (or made, and removed
// again), which is all Windows tells.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstring>

#include "platform/wide_path.h"
#include "shell/output_files.h"

namespace fs = std::filesystem;

std::string unwritable(const std::string& path) {
  const fs::path wide = wide_path(path);
  std::error_code ec;
  if (fs::is_directory(wide, ec)) return path + " is a folder";
  const bool exists = fs::exists(wide, ec);
  const int fd = _wopen(wide.c_str(), _O_WRONLY | _O_CREAT | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
  if (fd < 0) return (exists ? path : utf8_text(wide.parent_path())) + ": " + std::strerror(errno);
  _close(fd);
  if (!exists) fs::remove(wide, ec);
  return "";
}

fs::path program_folder(const char*) {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length < name.size()) {
      name.resize(length);
      break;
    }
    name.resize(name.size() * 2);
  }
  return fs::path(name).parent_path();
}

// Windows takes file names as UTF-16; the game keeps them as UTF-8.
#pragma once

#include <filesystem>
#include <string>

inline std::filesystem::path wide_path(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string utf8_text(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// The files a run is asked to write, and the folder the program runs from
// (output_files.cpp on Linux, output_files_windows.cpp on Windows).
#pragma once

#include <filesystem>
#include <string>

// Why a file cannot be written at path, or empty when it can (checked before
// the run, so that a run never ends with its output lost).
std::string unwritable(const std::string& path);
// The folder holding the program itself.
std::filesystem::path program_folder(const char* argv0);

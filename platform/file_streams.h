// The system's side of the game's file streams (file_streams.cpp on Linux,
// file_streams_windows.cpp on Windows); files.cpp puts the backend's
// recording and replaying in front of it.
#pragma once

#include <string>

#include "platform/platform.h"

// The stream of a game path opened for reading; null (with file_error()) when
// it is no regular file or cannot be opened.
Stream live_open_read(const std::string& host);
int live_read_int(const Stream& s);
// A stream that reads nothing, for a replay.
Stream empty_stream();
// Whether files can be made in folder; false with file_error() when not.
bool live_folder_writable(const std::string& folder);
// Keeps why as file_error(); false.
bool file_failed(const std::string& why);

// The board's entries in one SQLite file (write-ahead log), for one process.
#pragma once

#include <memory>
#include <string>

#include "board/store.h"

std::unique_ptr<entry_store> open_sqlite_store(const std::string& file);

// The board's entries on a PostgreSQL server, shared by board processes on
// several machines: each queued game is claimed with a lease, so none is
// verified twice and none is lost when a process dies mid-job.
#pragma once

#include <memory>
#include <string>

#include "board/store.h"

std::unique_ptr<entry_store> open_postgres_store(const std::string& url);

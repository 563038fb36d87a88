#include <stdexcept>

#include "board/postgres_store.h"
#include "board/sqlite_store.h"
#include "board/store.h"

std::unique_ptr<entry_store> open_store(const std::string& database) {
  const std::string sqlite_prefix = "sqlite:";
  if (database.rfind(sqlite_prefix, 0) == 0 && database.size() > sqlite_prefix.size())
    return open_sqlite_store(database.substr(sqlite_prefix.size()));
  if (database.rfind("postgresql://", 0) == 0 || database.rfind("postgres://", 0) == 0)
    return open_postgres_store(database);
  throw std::runtime_error("--database: expected sqlite:FILE or postgresql://..., got \"" + database + "\"");
}

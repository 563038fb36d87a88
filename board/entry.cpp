/*
 * Gives each status its lowercase word, with queued as the fallback.
 */
#include "board/entry.h"

const char* status_name(entry_status status) {
  switch (status) {
    case entry_status::verified: return "verified";
    case entry_status::rejected: return "rejected";
    case entry_status::queued: break;
  }
  return "queued";
}

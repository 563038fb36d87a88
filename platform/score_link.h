// The best score kept in a synced folder may be a link to the real file. Such
// a link is followed only to the player's own score file: an existing regular
// file of 4 bytes that belongs to them. Anything else is never written through.
#pragma once

#include <string>

// Why the link at path is not followed; empty when path is no link, a link
// to the player's own score file, or a link to what is not a file at all (a
// pipe, a device: it cannot be read, and is never written).
std::string refused_link(const std::string& path);
// Where a file written at path ends up: the end of a followed link (so the
// link stays a link), or path itself (a refused link is replaced, not followed).
std::string written_target(const std::string& path);

// Files and the standard streams take bytes as they are, as on Linux: no
// line end is rewritten, so traces, states and recordings match byte for byte.
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

namespace {
const bool binary_files = [] {
  _fmode = _O_BINARY;
  for (std::FILE* stream : {stdin, stdout, stderr}) _setmode(_fileno(stream), _O_BINARY);
  return true;
}();
}  // namespace

// fsync without the library's own version, which waits asynchronously (so a
// best score written while the page is being closed would never land) and,
// on node's real file system, looks for a mount that host files lack.
mergeInto(LibraryManager.library, {
  fd_sync__deps: ['$SYSCALLS'],
  fd_sync: function(fd) {
    var stream = SYSCALLS.getStreamFromFD(fd);
    if (ENVIRONMENT_IS_NODE && stream.nfd !== undefined) require('fs').fsyncSync(stream.nfd);
    return 0;
  },
});

// The program's working directory in the page: a folder kept in the
// browser's IndexedDB, read back before the program starts and stored again
// whenever the program has closed, moved or deleted a file. Linked with --pre-js.

Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var folder = '/home/web_user/files';
  FS.mkdirTree(folder);
  FS.mount(IDBFS, {}, folder);
  FS.chdir(folder);
  addRunDependency('quorvel-files');
  FS.syncfs(true, function (error) {
    if (error) out('quorvel host: the stored files could not be read: ' + error);
    removeRunDependency('quorvel-files');
  });

  // One store at a time; a request during one makes one more after it.
  var storing = false;
  var again = false;
  var status = Module['quorvelFiles'] = { stores: 0, pending: false, error: null };
  var store = function () {
    storing = true;
    again = false;
    status.pending = true;
    FS.syncfs(false, function (error) {
      storing = false;
      if (error) {
        status.error = String(error);
        out('quorvel host: the files could not be stored: ' + error);
      }
      ++status.stores;
      if (again) store();
      else status.pending = false;
    });
  };
  Module['quorvelStoreFiles'] = function () {
    if (storing) again = true;
    else store();
  };
});

// The web platform's page side, run before main (emcc --pre-js). It makes the browser's state
// what the engine reads on the desktop:
//   - the data folder: an IndexedDB-backed folder (IDBFS) at /data, XDG_DATA_HOME pointing
//     there, loaded from IndexedDB before main runs, and sent back after every frame that wrote
//     to it and at once when the page is hidden or closed (WebBackend, after the app's pause);
//   - the system language: LANG from the browser's language ("es-ES" becomes es_ES.UTF-8).
// The page itself (web/shell.html) takes the data folder's lock and opens its database as it
// starts, while the program downloads and compiles; the folder is filled from them before main.
var Module = typeof Module !== "undefined" ? Module : {};
(function () {
  var root = "/data";

  Module["preRun"] = Module["preRun"] || [];
  Module["preRun"].push(function () {
    FS.mkdir(root);
    FS.mount(IDBFS, {}, root);
    ENV["XDG_DATA_HOME"] = root;
    var language = (navigator.languages && navigator.languages[0]) || navigator.language || "en";
    ENV["LANG"] = language.replace("-", "_") + ".UTF-8";

    // A file of the data folder written, renamed or removed: the next sync has work to do.
    var dirty = false;
    var syncing = false;
    var again = false;
    function inData(path) {
      return typeof path === "string" && (path === root || path.indexOf(root + "/") === 0);
    }
    function watch(name, pathOf) {
      var original = FS[name];
      FS[name] = function () {
        if (inData(pathOf.apply(null, arguments)))
          dirty = true;
        return original.apply(FS, arguments);
      };
    }
    watch("write", function (stream) { return stream && stream.path; });
    watch("truncate", function (path) { return path; });
    watch("ftruncate", function (fd) { var s = FS.getStream(fd); return s && s.path; });
    watch("rename", function (from) { return from; });
    watch("unlink", function (path) { return path; });
    watch("mkdir", function (path) { return path; });

    function sync() {
      if (syncing) {
        again = true;
        return;
      }
      if (!dirty)
        return;
      dirty = false;
      syncing = true;
      FS.syncfs(false, function (error) {
        syncing = false;
        if (error)
          console.warn("Rooftops: the data folder could not be stored in IndexedDB: " + error);
        if (again) {
          again = false;
          sync();
        }
      });
    }
    Module["rooftopsSyncData"] = sync;
    Module["rooftopsSyncPending"] = function () { return dirty || syncing; };

    addRunDependency("rooftops-data");
    // The page holds the folder and has opened its database by now, or soon (rooftopsDataFolder,
    // asked for by the page as it starts; see web/shell.html).
    Promise.resolve(Module["rooftopsDataFolder"]).then(function (database) {
      if (database && database.version === IDBFS.DB_VERSION)
        IDBFS.dbs[root] = database;
      else if (database)
        database.close();
      FS.syncfs(true, function (error) {
        if (error)
          console.warn("Rooftops: the stored data could not be read from IndexedDB: " + error);
        dirty = false;
        removeRunDependency("rooftops-data");
      });
    });
  });
})();

// Runs inside the game's module before it starts: the command line from the page address, the
// saved-progress folder on the browser's persistent storage, and the copy back after each write.
(function () {
  'use strict';
  // SDL's per-user data folder in the browser is under /libsdl: that folder lives in IndexedDB.
  var SAVED = '/libsdl';

  // index.html?level=1&frames=600&input=script.txt: a few of the game's flags, for tests and demos.
  // A level from the address opens only if the player has unlocked it (else home, with a notice).
  var args = Module['arguments'] = Module['arguments'] || [];
  var query = new URLSearchParams(location.search);
  [['level', '--open-level'], ['seed', '--seed'], ['frames', '--frames']].forEach(function (flag) {
    var value = query.get(flag[0]);
    if (value !== null && /^[0-9]{1,9}$/.test(value)) args.push(flag[1], value);
  });
  if (query.has('fps')) args.push('--fps');
  // An input script from this site only.
  var input = query.get('input');
  var inputUrl = null;
  try { inputUrl = input !== null ? new URL(input, location.href) : null; } catch (e) { /* not an address */ }
  if (inputUrl && inputUrl.origin !== location.origin) inputUrl = null;

  Module['preRun'] = [].concat(Module['preRun'] || []);
  Module['preRun'].push(function () {
    FS.mkdir(SAVED);
    // Without IndexedDB the folder stays in memory: the game plays, and the page says that
    // nothing will be kept.
    function unavailable(why) {
      Module['storageUnavailable'] = true;
      err('saved progress: no browser storage (' + why + '); nothing will be kept');
      if (Module['onStorageUnavailable']) Module['onStorageUnavailable'](why);
    }
    var idb = null;
    try { idb = window.indexedDB; } catch (e) { /* a browser that forbids even asking */ }
    if (!idb) {
      unavailable('IndexedDB is missing or switched off');
      return;
    }
    FS.mount(IDBFS, {}, SAVED);
    leaveSaveFileOut();
    addRunDependency('saved progress');
    FS.syncfs(true, function (e) {
      if (e) unavailable(e.message || String(e));
      removeRunDependency('saved progress');
    });
  });
  Module['preRun'].push(function () {
    if (inputUrl) {
      addRunDependency('input script');
      fetch(inputUrl).then(function (r) {
        if (!r.ok) throw new Error('HTTP ' + r.status);
        return r.text();
      }).then(function (text) {
        FS.writeFile('/input.txt', text);
        args.push('--input', '/input.txt');
      }).catch(function (e) {
        err('input script ' + inputUrl + ': ' + e.message);
      }).finally(function () {
        removeRunDependency('input script');
      });
    }
  });

  // Saved progress is shared by every tab of the game. Each tab plays from its own copy of the
  // file, so a tab never writes that copy over the stored one: it reads the stored copy, takes in
  // what other tabs changed, keeps what it changed itself and stores the result, all in one
  // read-write step of IndexedDB, which the browser runs for one tab at a time. Other tabs hear
  // of it and take the new values in too. The rest of the folder (the config file, a damaged file
  // set aside) is copied as it is.
  var COPY = '/shared-saves';       // the stored copy, while it is merged (the game reads it there)
  var savesPath = null;             // the save file, once the game has opened it
  var channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel('castlerun-saves') : null;
  function isSaveFile(path) {
    return savesPath !== null && [savesPath, savesPath + '-journal', savesPath + '-wal', savesPath + '-shm'].indexOf(path) >= 0;
  }
  // Copying the folder leaves the save file's record alone (neither written nor removed).
  var copyingFolder = false;
  function leaveSaveFileOut() {
    ['getLocalSet', 'getRemoteSet'].forEach(function (name) {
      var list = IDBFS[name];
      IDBFS[name] = function (mount, callback) {
        list(mount, function (e, set) {
          if (!e && copyingFolder) Object.keys(set.entries).filter(isSaveFile).forEach(function (p) { delete set.entries[p]; });
          callback(e, set);
        });
      };
    });
  }

  // Stores this tab's changes (announce: tell the other tabs) or takes in theirs.
  function mergeSaves(done) {
    IDBFS.getDB(SAVED, function (e, db) {
      if (e) return done(e, false);
      var transaction, stored = false;
      try { transaction = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite'); } catch (x) { return done(x, false); }
      transaction.oncomplete = function () { Module['_castle_saved_shared'](); done(null, stored); };
      transaction.onabort = function () { done(transaction.error || new Error('aborted'), false); };
      var files = transaction.objectStore(IDBFS.DB_STORE_NAME);
      files.get(savesPath).onsuccess = function (event) {
        var entry = event.target.result;
        try { FS.readdir(COPY).forEach(function (f) { if (f !== '.' && f !== '..') FS.unlink(COPY + '/' + f); }); }
        catch (x) { FS.mkdir(COPY); }
        if (entry && entry.contents) FS.writeFile(COPY + '/settings.db', entry.contents);
        if (!Module['_castle_merge_saved']()) return;
        var stat = FS.stat(savesPath);
        files.put({ timestamp: stat.mtime, mode: stat.mode, contents: FS.readFile(savesPath) }, savesPath);
        stored = true;
      };
    });
  }

  function copyFolder(done) {
    copyingFolder = true;
    FS.syncfs(false, function (e) {
      copyingFolder = false;
      done(e);
    });
  }

  // One copy at a time; a write made while one runs starts another when it ends, so the last
  // write always reaches the storage.
  var copying = false, again = false;
  function sync(what) {
    if (Module['storageUnavailable']) return;
    if (copying) { again = true; return; }
    copying = true;
    function finish(e) {
      copying = false;
      if (e) err('saving progress to the browser storage failed: ' + (e.message || e));
      if (again) { again = false; sync(); }
    }
    if (savesPath === null) return copyFolder(finish);
    mergeSaves(function (e, stored) {
      if (e) return finish(e);
      if (stored && channel) channel.postMessage('saved');
      if (what === 'merge only') return finish(null);
      copyFolder(finish);
    });
  }
  Module['castleFlushStorage'] = function () { sync(); };
  Module['castleShareSaves'] = function (path) {
    savesPath = path;
    if (channel) channel.onmessage = function () { sync('merge only'); };
  };

  // A tab sent to the background may be closed without further notice: copy once more then. A
  // tab coming back takes in what the others saved meanwhile.
  document.addEventListener('visibilitychange', function () {
    if (runtimeInitialized) sync(document.visibilityState === 'hidden' ? undefined : 'merge only');
  });

  // Frame timings, read by the page's test: when the first frame was shown (milliseconds since the
  // page was opened), the time each of the last frames took and when it ended.
  var frames = Module['castleFrames'] = { first: 0, count: 0, work: [], ends: [] };
  var frameStart = 0;
  Module['preMainLoop'] = function () { frameStart = performance.now(); };
  Module['postMainLoop'] = function () {
    if (soundWaits) resumeSound();
    var now = performance.now();
    if (!frames.first) {
      frames.first = now;
      performance.mark('first-frame');
      if (Module['onFirstFrame']) Module['onFirstFrame']();
    }
    frames.count++;
    frames.work.push(now - frameStart);
    frames.ends.push(now);
    if (frames.work.length > 1200) { frames.work.shift(); frames.ends.shift(); }
  };

  // Browsers start sound suspended until the player interacts; touchstart does not count as such
  // a gesture everywhere, touchend and pointerup do.
  Module['castleUnlockAudioOnFirstTouch'] = function () {
    var events = ['touchend', 'pointerup', 'mousedown', 'keydown'];
    function unlock() {
      var context = Module['SDL2'] && Module['SDL2'].audioContext;
      if (!context) return;
      if (context.state === 'suspended') context.resume();
      if (context.state !== 'running') return;
      events.forEach(function (e) { document.removeEventListener(e, unlock, true); });
    }
    events.forEach(function (e) { document.addEventListener(e, unlock, true); });
  };

  // A hidden page runs no frames, so the game cannot silence itself there: the page stops the
  // sound while it is hidden. On its return the sound comes back after the game's first frame,
  // which has seen the focus loss and paused a level by then (and its music with it).
  var soundWaits = false, silencedByPage = false;
  function audioContext() { return Module['SDL2'] && Module['SDL2'].audioContext; }
  function resumeSound() {
    soundWaits = false;
    var context = audioContext();
    if (silencedByPage && context && context.state === 'suspended') context.resume();
    silencedByPage = false;
  }
  document.addEventListener('visibilitychange', function () {
    var context = audioContext();
    if (document.visibilityState === 'hidden') {
      soundWaits = false;
      if (context && context.state === 'running') {
        silencedByPage = true;
        context.suspend();
      }
    } else if (silencedByPage) {
      soundWaits = true;
    }
  });

  // Full screen for the whole page (the picture keeps its shape inside it). Browsers grant it
  // shortly after a tap or a key press and refuse it otherwise; the game reads the outcome.
  Module['castleRequestFullscreen'] = function (on) {
    var page = document.documentElement;
    var shown = document.fullscreenElement || document.webkitFullscreenElement;
    var answer = null;
    try {
      if (on && !shown) {
        var enter = page.requestFullscreen || page.webkitRequestFullscreen;
        if (enter) answer = enter.call(page, { navigationUI: 'hide' });
        else err('full screen: this browser cannot show a page full screen');
      } else if (!on && shown) {
        var leave = document.exitFullscreen || document.webkitExitFullscreen;
        if (leave) answer = leave.call(document);
      }
    } catch (e) {
      err('full screen: ' + e.message);
    }
    if (answer && answer.catch) answer.catch(function (e) { err('full screen: ' + (e.message || e)); });
  };
})();

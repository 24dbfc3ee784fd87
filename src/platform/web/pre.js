// Runs inside the game's module before it starts: the command line from the page address, the
// saved-progress folder on the browser's persistent storage, and the copy back after each write.
(function () {
  'use strict';
  // SDL's per-user data folder in the browser is under /libsdl: that folder lives in IndexedDB.
  var SAVED = '/libsdl';

  // index.html?level=1&frames=600&input=script.txt: a few of the game's flags, for tests and demos.
  var args = Module['arguments'] = Module['arguments'] || [];
  var query = new URLSearchParams(location.search);
  ['level', 'seed', 'frames'].forEach(function (name) {
    var value = query.get(name);
    if (value !== null && /^[0-9]{1,9}$/.test(value)) args.push('--' + name, value);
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

  // One copy at a time; a write made while one runs starts another when it ends, so the last
  // write always reaches the storage.
  var copying = false, again = false;
  Module['castleFlushStorage'] = function () {
    if (Module['storageUnavailable']) return;
    if (copying) { again = true; return; }
    copying = true;
    FS.syncfs(false, function (e) {
      copying = false;
      if (e) err('saving progress to the browser storage failed: ' + e);
      if (again) { again = false; Module['castleFlushStorage'](); }
    });
  };

  // A tab sent to the background may be closed without further notice: copy once more then.
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden' && runtimeInitialized) Module['castleFlushStorage']();
  });

  // Frame timings, read by the page's test: when the first frame was shown (milliseconds since the
  // page was opened), the time each of the last frames took and when it ended.
  var frames = Module['castleFrames'] = { first: 0, count: 0, work: [], ends: [] };
  var frameStart = 0;
  Module['preMainLoop'] = function () { frameStart = performance.now(); };
  Module['postMainLoop'] = function () {
    var now = performance.now();
    if (!frames.first) frames.first = now;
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
})();

// The program's working directory in the page: a folder kept in the
// browser's IndexedDB, read back before the program starts and stored again
// whenever the program has closed, moved or deleted a file. Another tab of
// the same page that stores its files tells this one, which reads them again,
// so that the program here sees what any tab stored last. A store that fails
// is tried once more; when that fails too, or the files cannot be read at
// all, the page says once that they cannot be kept. Linked with --pre-js.

Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  // A database that has gone (the site's data cleared while playing)
  // throws from the store's own steps; the store then fails as any does,
  // rather than never ending.
  ['reconcile', 'getRemoteSet'].forEach(function (step) {
    var original = IDBFS[step];
    IDBFS[step] = function () {
      var callback = arguments[arguments.length - 1];
      try {
        return original.apply(this, arguments);
      } catch (error) {
        callback(error);
      }
    };
  });
  var folder = '/home/web_user/files';
  var status = Module['quorvelFiles'] = { stores: 0, reads: 0, pending: false, error: null, failed: false };
  FS.mkdirTree(folder);
  FS.mount(IDBFS, {}, folder);
  FS.chdir(folder);

  // What the player is told, in the page's language and in English.
  var notice = function () {
    if (status.failed) return;
    status.failed = true;
    var texts = {
      ja: 'このブラウザーではスコアを保存できません。ブラウザーの設定でこのサイトのデータ（Cookie とサイトデータ）の保存を許可するか、プライベートブラウズをやめてから、ページを開き直してください。',
      en: 'Scores cannot be kept in this browser. Allow this site to store data (cookies and site data) in the browser\'s settings, or leave private browsing, then open the page again.'
    };
    var lang = (document.documentElement.lang || 'en').slice(0, 2);
    var box = document.createElement('div');
    box.id = 'quorvel-storage-notice';
    box.setAttribute('role', 'alert');
    box.style.cssText = 'position:fixed;left:0;right:0;top:0;z-index:10;padding:8px 12px;' +
      'background:#402000;color:#fff;font:14px sans-serif;line-height:1.4';
    [lang !== 'en' && texts[lang], texts.en].forEach(function (text) {
      if (!text) return;
      var line = document.createElement('div');
      line.textContent = text;
      box.appendChild(line);
    });
    var close = document.createElement('button');
    close.textContent = '×';
    close.setAttribute('aria-label', 'close');
    close.style.cssText = 'position:absolute;right:4px;top:4px;background:none;border:0;color:#fff;font:18px sans-serif';
    close.onclick = function () { box.remove(); };
    box.appendChild(close);
    document.body.appendChild(box);
  };
  var failed = function (what, error) {
    status.error = String(error);
    out('quorvel host: the files could not be ' + what + ': ' + error);
    notice();
  };

  // Reads and stores, one at a time, in the order asked.
  var busy = false;
  var queue = [];
  var next = function () {
    if (busy || !queue.length) return;
    busy = true;
    var job = queue.shift();
    var finished = function () {
      busy = false;
      next();
    };
    try {
      job(finished);
    } catch (error) {
      // A browser that refuses the site any storage may throw at once.
      if (job === store) status.pending = false;
      failed(job === store ? 'stored' : 'read', error);
      finished();
    }
  };
  var channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel('quorvel-files:' + location.pathname) : null;

  var read = function (done) {
    FS.syncfs(true, function (error) {
      ++status.reads;
      if (error) failed('read', error);
      done();
    });
  };
  var store = function (done) {
    var attempt = function (tries) {
      FS.syncfs(false, function (error) {
        if (error && tries < 2) {
          attempt(tries + 1);
          return;
        }
        ++status.stores;
        if (error) failed('stored', error);
        else if (channel) channel.postMessage('stored');
        status.pending = queue.indexOf(store) >= 0;
        done();
      });
    };
    attempt(1);
  };
  var ask = function (job) {
    if (queue.indexOf(job) < 0) queue.push(job);
    if (job === store) status.pending = true;
    next();
  };

  addRunDependency('quorvel-files');
  queue.push(function (done) {
    var started = function () {
      removeRunDependency('quorvel-files');
      done();
    };
    // The program starts without its stored files when they cannot be had.
    try {
      read(started);
    } catch (error) {
      failed('read', error);
      started();
    }
  });
  next();
  if (channel) channel.onmessage = function () { ask(read); };
  Module['quorvelStoreFiles'] = function () { ask(store); };
});

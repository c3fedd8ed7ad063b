// Runs in the engine module's isolated world of every frame. Chromium asks nobody before a
// same-document fragment navigation; this world's navigation object announces each one with its
// navigate event, after the page's own click handlers have run (none comes when one of them
// cancelled the click), for a clicked link, a link activated with Enter, an image map's area and a
// script's location.hash or location.assign alike, before anything of the document changes.
//
// The module is asked at that moment, synchronously, through a prompt whose text begins with this
// page's key: the key is written into this script's source, which the page's own scripts never see.
// A navigation that the module takes over is cancelled, leaving URL and history as they were;
// every other one goes ahead untouched, exactly as the engine makes it. A download link's
// navigation is announced the same way, with the name that its attribute gives.
(function () {
  'use strict';
  var KEY = '@KEY@';
  if (typeof navigation === 'undefined') return;
  var ask = window.prompt;

  // A navigation of this frame to another document, begun in the task now running: a page handler
  // that sends its frame elsewhere supersedes its own link's fragment, as it does a link's
  // cross-document navigation.
  var leaving = null;
  // The user's next press is a new task whatever the timer below has done yet: the engine runs
  // input ahead of timers.
  ['pointerdown', 'keydown'].forEach(function (type) {
    window.addEventListener(type, function (event) {
      if (event.isTrusted) leaving = null;
    }, true);
  });

  navigation.addEventListener('navigate', function (event) {
    // A page may dispatch navigate events of its own making (even with a real destination taken
    // from an earlier one); only the engine's count.
    if (!event.isTrusted || !event.cancelable) return;
    // A link with the download attribute: the module saves what it links to as the shell saves
    // a linked file, and the engine downloads nothing.
    if (typeof event.downloadRequest === 'string') {
      var download = {
        url: event.destination.url,
        main: window.top === window,
        user: event.userInitiated,
        download: event.downloadRequest
      };
      if (ask.call(window, KEY + '\n' + JSON.stringify(download), '') === 'cancel') {
        event.preventDefault();
      }
      return;
    }
    if (!event.destination.sameDocument) {
      leaving = event;
      setTimeout(function () {
        if (leaving === event) leaving = null;
      }, 0);
      return;
    }
    if (!event.hashChange) return;  // pushState and replaceState change no fragment
    if (leaving !== null && !leaving.defaultPrevented) return;
    var request = {
      url: event.destination.url,
      main: window.top === window,
      user: event.userInitiated
    };
    // null when the frame may show no dialogs (a sandbox without allow-modals): then nobody asks.
    if (ask.call(window, KEY + '\n' + JSON.stringify(request), '') === 'cancel') {
      event.preventDefault();
    }
  });
})();

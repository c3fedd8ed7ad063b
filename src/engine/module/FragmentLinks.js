// Runs in the engine module's isolated world of the main frame (after qwebchannel.js). Holds back
// every activation of a same-document fragment link and lets the module decide: the navigation
// happens only when the module answers true, so a cancelled one leaves the URL and history alone.
(function () {
  'use strict';
  if (typeof qt === 'undefined' || !qt.webChannelTransport) return;

  var bridge = null;
  var waiting = [];

  function withoutFragment(address) {
    var hash = address.indexOf('#');
    return hash < 0 ? address : address.substring(0, hash);
  }

  // The resolved href of a real link element when it names a fragment of this document.
  function fragmentTarget(link) {
    if (!(link instanceof HTMLAnchorElement || link instanceof HTMLAreaElement)) return null;
    if (!link.hasAttribute('href') || link.hasAttribute('download')) return null;
    var target = (link.getAttribute('target') || '').toLowerCase();
    if (target !== '' && target !== '_self' && target !== '_top' && target !== '_parent') {
      return null;
    }
    var href = link.href;
    if (typeof href !== 'string' || href.indexOf('#') < 0) return null;
    return withoutFragment(href) === withoutFragment(location.href) ? href : null;
  }

  function ask(href) {
    bridge.beforeFragmentNavigation(href, function (proceed) {
      if (proceed) location.href = href;
    });
  }

  new QWebChannel(qt.webChannelTransport, function (channel) {
    bridge = channel.objects.cefFragmentBridge;
    var pending = waiting;
    waiting = [];
    pending.forEach(ask);
  });

  window.addEventListener('click', function (event) {
    if (event.defaultPrevented || event.button !== 0) return;
    if (event.ctrlKey || event.shiftKey || event.altKey || event.metaKey) return;
    var path = event.composedPath();
    for (var i = 0; i < path.length; ++i) {
      var node = path[i];
      if (node instanceof HTMLAnchorElement || node instanceof HTMLAreaElement) {
        var href = fragmentTarget(node);
        if (href === null) return;
        event.preventDefault();
        if (bridge) ask(href); else waiting.push(href);
        return;
      }
    }
  }, true);
})();

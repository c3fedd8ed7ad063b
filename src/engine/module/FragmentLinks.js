// Runs in the engine module's isolated world of the main frame. Holds back every activation of a
// same-document fragment link and lets the module decide: the navigation happens only when the
// module answers true, so a cancelled one leaves the URL and history alone.
//
// It talks to the module's web channel through the bare transport of this world, with one
// request ("invoke beforeFragmentNavigation(href)") and its response, and sends nothing else:
// no set-up exchange, no idle notices, no property updates, so an idle page costs nothing.
(function () {
  'use strict';
  if (typeof qt === 'undefined' || !qt.webChannelTransport) return;

  var INVOKE_METHOD = 6;  // the web channel's message types
  var RESPONSE = 10;
  var transport = qt.webChannelTransport;
  // Request ids are unique to this document: a late answer meant for an earlier document of the
  // frame matches nothing here.
  var session = Date.now().toString(36) + '.' + Math.random().toString(36).slice(2);
  var serial = 0;
  var waiting = {};

  function withoutFragment(address) {
    var hash = address.indexOf('#');
    return hash < 0 ? address : address.substring(0, hash);
  }

  function sameDocument(href) {
    return withoutFragment(href) === withoutFragment(location.href);
  }

  // The resolved href of a real link element when it names a fragment of this document.
  function fragmentTarget(link) {
    if (!link.hasAttribute('href') || link.hasAttribute('download')) return null;
    var target = (link.getAttribute('target') || '').toLowerCase();
    if (target !== '' && target !== '_self' && target !== '_top' && target !== '_parent') {
      return null;
    }
    var href = link.href;
    if (typeof href !== 'string' || href.indexOf('#') < 0) return null;
    return sameDocument(href) ? href : null;
  }

  transport.onmessage = function (message) {
    var reply = message && message.data;
    if (typeof reply === 'string') {
      try {
        reply = JSON.parse(reply);
      } catch (error) {
        return;
      }
    }
    if (!reply || reply.type !== RESPONSE || typeof reply.id !== 'string') return;
    if (!Object.prototype.hasOwnProperty.call(waiting, reply.id)) return;
    var href = waiting[reply.id];
    delete waiting[reply.id];
    if (reply.data === true && sameDocument(href)) location.href = href;
  };

  function ask(href) {
    var id = session + '.' + (++serial);
    waiting[id] = href;
    transport.send(JSON.stringify({
      type: INVOKE_METHOD,
      id: id,
      object: 'cefFragmentBridge',
      method: 'beforeFragmentNavigation',
      args: [href]
    }));
  }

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
        ask(href);
        return;
      }
    }
  }, true);
})();


  // ---- the panel as a drawer on narrow screens ------------------------------------

  function openDrawer() {
    var side = $('side');
    if (side) side.classList.add('open');
    var button = $('drawerbtn');
    if (button) button.setAttribute('aria-expanded', 'true');
  }

  function closeDrawer() {
    var side = $('side');
    if (side) side.classList.remove('open');
    var button = $('drawerbtn');
    if (button) button.setAttribute('aria-expanded', 'false');
  }

  function toggleDrawer() {
    if ($('side') && $('side').classList.contains('open')) closeDrawer(); else openDrawer();
  }

  // ---- boot -----------------------------------------------------------------

  function on(id, event, fn) {
    var el = $(id);
    if (el) el.addEventListener(event, fn);
  }

  function boot() {
    on('fitbtn', 'click', fit);
    on('drawerbtn', 'click', toggleDrawer);
    on('sidebtns', 'click', function (e) {
      var side = e.target.getAttribute('data-side');
      if (side) setSide(side);
    });
    wireSearch();
    wireTabs();
    wireSymbolPick();
    document.addEventListener('keydown', onKey);
    if (window.__PCB__) {
      window.__EMBED__ = true;
      showData(window.__PCB__);
      return;
    }
    forgetToken();
    watchBoard();
  }

  // A live page opened at the address with the server's access token has
  // its cookie by now: the token leaves the address, so that a link copied
  // from it does not hand it on.
  function forgetToken() {
    var search = window.location.search;
    if (!/[?&]token=/.test(search) || !window.history.replaceState) return;
    var kept = search.slice(1).split('&').filter(function (pair) { return pair.indexOf('token=') !== 0; }).join('&');
    window.history.replaceState(window.history.state, '',
      window.location.pathname + (kept ? '?' + kept : '') + window.location.hash);
  }

  // ---- live board -----------------------------------------------------------

  var BOARD_POLL_MS = 1000;
  var seenVersion;
  var watching = false;

  function showEmpty(text) { $('svgbox').innerHTML = '<div class="empty">' + text + '</div>'; }

  function loadState() {
    return fetch('state').then(function (r) { return r.text(); }).then(function (text) {
      var state = JSON.parse(text);
      if (state && state.svg) {
        state.meta = state.meta || {};
        showData(state);
      }
      else showEmpty('No board loaded. POST a .kicad_pcb to /load.');
    });
  }

  function boardVersion() {
    return fetch('state/version').then(function (r) { return r.json(); })
      .then(function (answer) { return answer.version; }, function () { return undefined; });
  }

  // Asks for the board's version at most once a second and fetches the whole
  // state first and whenever the version changed, so a board loaded by anyone
  // shows by itself.
  function watchBoard() {
    boardVersion().then(function (version) {
      if (watching && version === seenVersion) return null;
      var first = !watching;
      watching = true;
      seenVersion = version;
      return loadState().catch(function () { if (first) showEmpty('server unreachable'); });
    }).then(function () { setTimeout(watchBoard, BOARD_POLL_MS); });
  }

  window.LumoPcb = {
    mount: function (svgText, meta, name) { showData({ svg: svgText, meta: meta, name: name }); },
    fit: fit,
    // Lights a net without pinning it; null, "0" or "" clears, pinned or not.
    highlightNet: function (id) {
      if (id === null || id === undefined || id === '0' || id === 0 || id === '') {
        unpinCard();
        S.pinned = null;
      }
      highlight(id === null || id === undefined ? id : String(id));
    }
  };

  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', boot);
  else boot();
})();

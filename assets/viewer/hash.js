
  // ---- the view in the address ---------------------------------------------------
  // "#ref=U3", "#net=GND" (by name), "#side=bottom", "#tab=sch" (the schematic
  // view of a page with both) and "#view=x,y,w" (drawing units of the view
  // shown), joined with "&". Restored at mount; rewritten with replaceState a
  // moment after each change, so it never adds history entries.

  var HASH_DELAY_MS = 250;
  var hashTimer = null;
  var restoring = false;
  var hashRestored = false;  // the address is read at the page's first mount only

  function stateChanged() {
    if (restoring || !S.svg) return;
    clearTimeout(hashTimer);
    hashTimer = setTimeout(writeHash, HASH_DELAY_MS);
  }

  function round(n) { return String(Math.round(n * 1000) / 1000); }

  function stateHash() {
    var parts = [];
    if (S.pinned && S.pinned.refs) parts.push('ref=' + S.pinned.refs.map(encodeURIComponent).join(','));
    if (S.pinned && S.pinned.net && netName(S.pinned.net)) parts.push('net=' + encodeURIComponent(netName(S.pinned.net)));
    if (S.side === 'bottom') parts.push('side=bottom');
    if (views && S.tab === 'sch') parts.push('tab=sch');
    if (S.vb && S.vb0 && S.vb.join(' ') !== S.vb0.join(' ')) parts.push('view=' + S.vb.slice(0, 3).map(round).join(','));
    return parts.length ? '#' + parts.join('&') : '';
  }

  function writeHash() {
    hashTimer = null;
    var hash = stateHash();
    if (hash === window.location.hash || (!hash && !window.location.hash)) return;
    try {
      window.history.replaceState(window.history.state, '', hash || window.location.pathname + window.location.search);
    } catch (err) { /* a page whose address cannot change (sandboxed frame) keeps its view */ }
  }

  function readHash() {
    var found = {};
    window.location.hash.replace(/^#/, '').split('&').forEach(function (pair) {
      var at = pair.indexOf('=');
      if (at < 1) return;
      try { found[pair.slice(0, at)] = decodeURIComponent(pair.slice(at + 1)); } catch (err) { /* a broken escape is ignored */ }
    });
    return found;
  }

  function netByName(name) {
    var ids = Object.keys(netNames()).filter(function (id) { return id !== '0' && netName(id); });
    return ids.filter(function (id) { return netName(id) === name; })[0] ||
      ids.filter(function (id) { return netDisplay(id).plain === name; })[0] || null;
  }

  function applyHash() {
    var h = readHash();
    var view = (h.view || '').split(',').map(Number);
    var hasView = view.length === 3 && view.every(isFinite) && view[2] > 0;
    restoring = true;
    if (h.side === 'bottom' || h.side === 'top') setSide(h.side);
    if (h.ref) pinParts(h.ref.split(','), !hasView);
    else if (h.net && netByName(h.net)) pinNet(netByName(h.net), !hasView);
    if (hasView) setViewBox([view[0], view[1], view[2], view[2] * S.vb0[3] / S.vb0[2]]);
    restoring = false;
  }

  function setTitle() {
    document.title = (S.name ? S.name + ' \u00b7 ' : '') + 'lumo-layout-viewer';
  }

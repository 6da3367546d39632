
  // ---- two views: the board and its schematic ----------------------------------
  // A page whose data carries `sch` shows the tabs "Board" and "Schematic".
  // One drawing is mounted at a time; each view keeps its own view box, and
  // the pinned selection goes across when the view changes (parts by
  // reference, nets by name), so what is chosen in one view is lit in the other.

  var views = null;   // the board's and the schematic's view by tab on a page with both; view = {svg, meta, name, vb}
  S.tab = 'pcb';

  // Shows page data {svg, meta, name[, sch]}: the board alone, or both views
  // with the tab the address names (at the first data) or the one shown now.
  function showData(data) {
    var first = !hashRestored;
    if (!data.sch || !data.sch.svg) {
      views = null;
      S.tab = 'pcb';
      showTabs();
      mount(data.drawing || data.svg, data.meta, data.name);
      return;
    }
    views = {};
    views.pcb = { svg: data.svg, meta: data.meta, name: data.name, vb: null };
    views.sch = { svg: data.sch.svg, meta: data.sch.meta, name: data.name, vb: null };
    var tab = first ? (readHash().tab === 'sch' ? 'sch' : 'pcb') : S.tab;
    S.tab = null;
    showView(tab);
  }

  // The pinned selection in terms both views share.
  function sharedSelection() {
    if (!S.pinned) return null;
    if (S.pinned.refs) return { refs: S.pinned.refs.slice() };
    var name = netName(S.pinned.net);
    return name ? { net: name } : null;
  }

  function applySelection(sel) {
    if (!sel) return;
    if (sel.refs) pinParts(sel.refs, false);
    else if (netByName(sel.net)) pinNet(netByName(sel.net), false);
  }

  function showView(tab) {
    if (!views || !views[tab] || tab === S.tab) return;
    var sel = sharedSelection();
    if (S.tab && views[S.tab] && S.vb) views[S.tab].vb = S.vb.slice();
    S.tab = tab;
    var view = views[tab];
    mount(view.svg, view.meta, view.name);
    if (view.vb) setViewBox(view.vb.slice());
    applySelection(sel);
    showTabs();
    stateChanged();
  }

  function showTabs() {
    var bar = $('tabs');
    if (!bar) return;
    bar.hidden = !views;
    each(bar.querySelectorAll('[data-tab]'), function (button) {
      var on = button.getAttribute('data-tab') === S.tab;
      button.classList.toggle('on', on);
      button.setAttribute('aria-selected', String(on));
    });
  }

  function wireTabs() {
    on('tabs', 'click', function (e) {
      var tab = e.target.getAttribute('data-tab');
      if (tab) showView(tab);
    });
  }

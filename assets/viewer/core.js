// lumo-layout-viewer: the browser side of the board viewer. It mounts an
// identity-tagged SVG with its metadata and makes it interactive with plain
// DOM queries over the drawing's classes and data attributes: find, BOM,
// hover cards, lighting nets and parts, net list, layer panel, side switch,
// pan and zoom by pointer, touch and keys, and the view kept in the address.
//
// The script is joined at build time from the parts in assets/viewer/ (the
// build lists their order); they share this one closure and its state.
(function () {
  'use strict';

  var S = {
    meta: null,
    name: '',         // the board's display name
    pinned: null,     // the pinned selection: {net: id} or {refs: [reference, ...]}
    enrichCache: {},
    enrichKey: null,
    svg: null,
    vb: null,
    vb0: null,
    side: 'top'
  };

  function $(id) { return document.getElementById(id); }

  function esc(value) {
    return String(value).replace(/&/g, '&amp;').replace(/</g, '&lt;')
      .replace(/>/g, '&gt;').replace(/"/g, '&quot;');
  }

  function has(object, key) { return Object.prototype.hasOwnProperty.call(object, key); }

  // "R2" before "R10". One collator for every comparison: localeCompare with
  // options sets one up per call, which sorting a big board's parts felt.
  var naturalCollator = new Intl.Collator(undefined, { numeric: true, sensitivity: 'base' });

  function naturalCompare(a, b) {
    return naturalCollator.compare(String(a), String(b));
  }

  function netNames() { return (S.meta && S.meta.net_names) || {}; }
  function components() { return (S.meta && S.meta.components) || []; }

  function each(list, fn) { Array.prototype.forEach.call(list, fn); }


  // ---- mount ------------------------------------------------------------------

  // A drawing parsed in a document of its own, where nothing runs or loads,
  // with everything that could run script, restyle the page or fetch from
  // elsewhere removed before it joins the page: script, foreignObject and
  // style elements, on* handlers and any attribute holding a javascript: link
  // (animations included), and every reference outside the drawing. The HTML
  // parser reads SVG two to three times as fast as the XML one and builds the
  // same elements. Null when the text holds no svg element.
  function safeSvg(svgText) {
    if (svgText && svgText.content) return keptSvg(svgText.content.querySelector('svg'), null);
    var text = String(svgText || '');
    var body = new DOMParser().parseFromString(text, 'text/html').body;
    return keptSvg(body && body.querySelector('svg'), text);
  }

  // The svg element `root` made safe and adopted into the page. A drawing an
  // embed page holds as markup in a template (`text` null) was only given
  // that form when its markup has no handler, link, reference or element
  // that could run script: it is taken out of the template as it is, so a
  // second mount of the same template finds nothing.
  function keptSvg(root, text) {
    if (!root || root.namespaceURI !== SVG_NS) return null;
    var banned = root.querySelectorAll('script, foreignObject, style');
    for (var b = 0; b < banned.length; b++) banned[b].remove();
    if (text !== null && mayRunScript(text)) everyElement(root, disarm);
    if (text !== null && MAY_REFER.test(text)) everyElement(root, unlink);
    return document.adoptNode(root);
  }

  // `fn` on the root and each element beneath it, taken before any is removed.
  function everyElement(root, fn) {
    var all = [root].concat(Array.prototype.slice.call(root.getElementsByTagName('*')));
    for (var i = 0; i < all.length; i++) fn(all[i]);
  }

  // Whether any attribute of the text could be a handler or a link to script:
  // a name starting with "on", the letters of "javascript" (with the spaces
  // and controls a browser skips in a link allowed between them), or a
  // character reference (other than the five XML ones) or document type,
  // which could spell either. Looking at every attribute of a big drawing
  // takes seconds; a drawing with none of these holds nothing to remove.
  var MAY_HANDLE = /[\s"'\/:]on[^\s=>\/]*\s*=/i;
  var MAY_LINK = new RegExp('j[\\x00-\\x20]*a[\\x00-\\x20]*v[\\x00-\\x20]*a[\\x00-\\x20]*s[\\x00-\\x20]*' +
    'c[\\x00-\\x20]*r[\\x00-\\x20]*i[\\x00-\\x20]*p[\\x00-\\x20]*t|&(?!(?:amp|lt|gt|quot|apos);)[#a-z]|<!DOCTYPE|<!ENTITY', 'i');

  function mayRunScript(text) {
    return MAY_HANDLE.test(text) || MAY_LINK.test(text);
  }

  // Whether the text could refer to anything: a link, a url(...) or an
  // image-set(...), a CSS escape that could spell one, or a character
  // reference. The program's own drawings have none, and need no closer look.
  var MAY_REFER = /href|url|image-set|\\|&(?!(?:amp|lt|gt|quot|apos);)[#a-z]/i;
  var ANIMATIONS = { animate: 1, set: 1, animatemotion: 1, animatetransform: 1 };

  // Removes what would make the page fetch something from outside the
  // drawing: links (href, xlink:href) that do not start with "#", attributes
  // with a url(...) that does not, with an image-set(...) or with a CSS
  // escape (which could spell either), and animations that would set a link.
  function unlink(el) {
    if (ANIMATIONS[el.localName.toLowerCase()] &&
        /^(xlink:)?href$/i.test((el.getAttribute('attributeName') || '').trim())) {
      el.remove();
      return;
    }
    var attrs = el.attributes;
    for (var a = attrs.length - 1; a >= 0; a--) {
      var value = attrs[a].value;
      var link = attrs[a].localName.toLowerCase() === 'href' && value.trim().charAt(0) !== '#';
      if (link || refersOutside(value)) el.removeAttributeNode(attrs[a]);
    }
  }

  function refersOutside(value) {
    if (value.indexOf('\\') !== -1 || /image-set/i.test(value)) return true;
    var urls = /url\(\s*['"]?\s*(.?)/gi, found;
    while ((found = urls.exec(value))) if (found[1] !== '#') return true;
    return false;
  }

  // Removes an element's on* handlers and javascript: links. Only a value
  // with a colon can hold a link, so most values need no closer look.
  function disarm(el) {
    var attrs = el.attributes;
    for (var a = attrs.length - 1; a >= 0; a--) {
      var name = attrs[a].localName.toLowerCase(), value = attrs[a].value;
      if (name.indexOf('on') === 0 ||
          (value.indexOf(':') !== -1 && value.replace(/[\u0000-\u0020]/g, '').toLowerCase().indexOf('javascript:') !== -1)) {
        el.removeAttributeNode(attrs[a]);
      }
    }
  }

  // Shows a drawing with its metadata and name. Everything from the last
  // board goes: the selection and its pin, the chip, the search and the card.
  // The first drawing of the page takes up the view the address names. The
  // board is painted first: the net list, BOM and search entries, which take
  // a big board a while, are built once the drawing is on screen.
  var mounts = 0;

  function mount(svgText, meta, name) {
    var mounted = ++mounts;
    S.meta = meta || { net_names: {}, components: [] };
    S.name = name ? String(name) : '';
    S.pinned = null;
    netMarkup = {};
    resetSearch();
    unpinCard();
    unlight();
    var box = $('svgbox');
    var drawing = safeSvg(svgText);
    box.replaceChildren();
    if (drawing) box.appendChild(drawing);
    var svg = box.querySelector('svg');
    S.svg = null;
    pointers = {};
    gesture = null;
    indexItems(box);
    index = [];
    setTitle();
    if (!svg) { buildLists(); return; }
    svg.removeAttribute('width');
    svg.removeAttribute('height');
    svg.style.width = '100%';
    svg.style.height = '100%';
    var vb = (svg.getAttribute('viewBox') || '0 0 10 10').trim().split(/\s+/).map(Number);
    S.svg = svg;
    S.vb = vb.slice();
    S.vb0 = vb.slice();
    drawView();
    ensureLitLayer();  // made now, so the first lighting adds no layer to the page
    wirePointer(svg);
    buildLayers();
    writeStat();
    buildSchPanel();
    if (!hashRestored) applyHash();
    hashRestored = true;
    afterPaint(function () {
      // for a page's timings: when its first board was on screen
      if (mounted === 1 && window.performance && performance.mark) performance.mark('lumo-board-painted');
      if (mounted !== mounts) return;  // a newer board came first
      buildLists();
      stateChanged();
      prepareBusyCopies();
    });
  }

  // The search entries, net list and BOM of the mounted board.
  function buildLists() {
    index = boardEntries();
    buildNets();
    markRows(S.pinned && S.pinned.net ? S.pinned.net : null);
    buildBom();
    indexSheets();
  }

  // Runs `fn` once the next frame has been painted.
  function afterPaint(fn) {
    requestAnimationFrame(function () { setTimeout(fn, 0); });
  }


  // ---- the hover card -----------------------------------------------------------
  // Hovering a pad or via shows its card; clicking a pad pins the card where it
  // is, and a pinned card takes the pointer so its links can be followed.
  // Escape or a click elsewhere unpins it.

  var CARD_OFFSET = 14;
  var cardPinned = false;

  function row(key, valueHtml) {
    return '<div class="ci-row"><span class="ci-k">' + key + '</span><span class="ci-v">' + valueHtml + '</span></div>';
  }

  function showCard(html, cx, cy) {
    var card = $('card');
    if (!card) return null;
    card.innerHTML = html;
    card.style.display = 'block';
    placeCard(card, cx, cy);
    return card;
  }

  function padCard(pad, cx, cy) {
    var ref = pad.getAttribute('data-ref');
    var comp = components().filter(function (c) { return c.reference === ref; })[0] || {};
    var num = pad.getAttribute('data-pad');
    var side = pad.getAttribute('data-side') === 'B' ? 'bottom' : 'top';
    var html = '<div class="ci-h"><span class="ci-ref">' + esc(ref || '?') + ' \u00b7 pad ' + esc(num || '?') +
      '</span><span class="ci-val">' + esc(comp.value || '') + '</span></div>' +
      row('net', netLabelHtml(pad.getAttribute('data-net'))) +
      row('pad', esc(pad.getAttribute('data-size') + ' \u00b7 ' + pad.getAttribute('data-shape') + ' \u00b7 ' + side));
    if (comp.mpn) html += row('mpn', esc(comp.mpn));
    if (comp.lcsc) html += row('lcsc', esc(comp.lcsc));
    html += '<div class="ci-enrich" id="ci-enrich">' +
      (comp.mpn ? '<span class="muted">loading price \u00b7 stock \u00b7 wiki\u2026</span>' : '') + '</div>';
    if (showCard(html, cx, cy) && comp.mpn) enrich(comp.mpn, comp.lcsc);
  }

  function viaCard(via, cx, cy) {
    showCard('<div class="ci-h"><span class="ci-ref">via</span></div>' + row('net', netLabelHtml(via.getAttribute('data-net'))),
      cx, cy);
  }

  // The pad, via or symbol whose card is shown while the pointer stays on it:
  // moving over it only moves the card, by a transform held by an animation
  // that stands still (see the view). Writing the card again, or moving it by
  // its style, would cost a big board 30 ms a move: the browser would sort
  // every piece of the page into layers again.
  var cardFor = null;
  var cardAt = null;   // the pointer position the card was placed for
  var cardHold = null; // the animation that moves it from there

  function followPointer(card, cx, cy) {
    cardHold = holdTransform(card, cardHold, 'translate(' + (cx - cardAt[0]) + 'px, ' + (cy - cardAt[1]) + 'px)');
  }

  function releaseCard() {
    if (cardHold) cardHold.cancel();
    cardHold = null;
  }

  // The card for what is under the pointer, unless a card is pinned.
  function hoverCard(target, cx, cy) {
    if (cardPinned) return;
    var pad = target.closest('.lumo-pad');
    var via = pad ? null : target.closest('.lumo-via');
    var symbol = pad || via ? null : symbolOf(target);
    var card = $('card');
    if (card && cardFor && cardFor === (pad || via || symbol)) {
      followPointer(card, cx, cy);
      return;
    }
    cardFor = pad || via || symbol;
    unmarkHover();
    if (symbol) {
      symbolCard(symbol, cx, cy);
    } else if (pad) {
      markHover(pad);
      padCard(pad, cx, cy);
    } else if (via) {
      markHover(via);
      viaCard(via, cx, cy);
    } else {
      hideCard();
    }
  }

  function pinCard(pad, cx, cy) {
    cardPinned = false;
    hoverCard(pad, cx, cy);
    cardPinned = true;
    var card = $('card');
    if (card) card.classList.add('pinned');
  }

  function unpinCard() {
    cardPinned = false;
    var card = $('card');
    if (card) card.classList.remove('pinned');
    unmarkHover();
    hideCard();
  }

  function hideCard() {
    var card = $('card');
    if (!card || cardPinned) return;
    card.style.display = 'none';
    cardFor = null;
    releaseCard();
  }

  function placeCard(card, cx, cy) {
    releaseCard();
    cardAt = [cx, cy];
    var w = card.offsetWidth, h = card.offsetHeight;
    var x = cx + CARD_OFFSET, y = cy + CARD_OFFSET;
    if (x + w > window.innerWidth) x = cx - w - CARD_OFFSET;
    if (y + h > window.innerHeight) y = cy - h - CARD_OFFSET;
    card.style.left = Math.max(4, x) + 'px';
    card.style.top = Math.max(4, y) + 'px';
  }

// The served page's WebAssembly, asked for from the page's head: the
// browser fetches and compiles it while the rest of the page and its script
// arrive, as it streams in where the server calls it application/wasm, from
// the whole file otherwise (one download either way). The program's script
// takes the instance from here (emscripten's Module.instantiateWasm).
var Module = (function () {
  'use strict';
  var compiled = fetch('molvelderskampioentje.wasm', { credentials: 'same-origin' }).then(function (response) {
    if (!response.ok) throw new Error('molvelderskampioentje.wasm: HTTP ' + response.status);
    var type = response.headers.get('Content-Type') || '';
    if (WebAssembly.compileStreaming && /^application\/wasm\s*(;|$)/i.test(type)) {
      return WebAssembly.compileStreaming(response);
    }
    return response.arrayBuffer().then(function (bytes) { return WebAssembly.compile(bytes); });
  });
  return {
    instantiateWasm: function (imports, receive) {
      compiled.then(function (module) {
        return WebAssembly.instantiate(module, imports).then(function (instance) { receive(instance, module); });
      }).catch(function (e) {
        console.error('molvelderskampioentje: het spel kan niet starten:', e);
      });
      return {};
    }
  };
})();

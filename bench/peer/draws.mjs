// Scripts the bench puts into the game's page ahead of its own.

// Notes every WebGL draw's time, before the page's own scripts run.
export function watchDraws() {
  const draws = window.zintarDraws = [];
  const original = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
    const ctx = original.call(this, kind, ...rest);
    if (ctx && /webgl/.test(kind) && !ctx.zintarWatched) {
      ctx.zintarWatched = true;
      for (const name of ['drawArrays', 'drawElements']) {
        const draw = ctx[name].bind(ctx);
        ctx[name] = (...args) => {
          const now = performance.now();
          if (draws.length === 0 || now - draws[draws.length - 1] > 1) draws.push(now);
          return draw(...args);
        };
      }
    }
    return ctx;
  };
}

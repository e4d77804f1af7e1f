// How the browser tests and the bench start Debian's Chromium: headless,
// with a fresh profile, nothing of its own on the network.
//
// The page draws through WebGL. This machine has no GPU, so Chromium's
// software GPU (SwiftShader, through ANGLE) stands in for one, in the GPU
// process, as a player's GPU would. With the GPU switched off instead
// (--disable-gpu), Chromium composites in software and copies the page's
// WebGL canvas back into the page's memory at every frame, on the page's
// own thread (about 6 ms a frame here), which holds up the game's ticks
// and clicks by as much: a cost no player's browser has.
export const CHROMIUM_ARGS = ['--headless', '--no-sandbox', '--use-angle=swiftshader', '--disable-quic',
  '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'];

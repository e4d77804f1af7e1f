#pragma once

namespace zintar::bench {

// The Windows bench's game under wine, seen from Linux:
//
//   zintar_timing_bench wine-game OUT.json GAME.json [--clicks] -- COMMAND...
//
// Records the null sink (with --clicks), starts COMMAND (wine running the
// Windows bench's game mode with --clock-from-stdin, writing GAME.json),
// answers each "clock?" it prints with this side's clock on its standard
// input, and passes its other output on. When it has ended well, writes
// OUT.json: GAME.json with the latency of every sound its clicks started,
// measured in the recording on this side's clock. Takes main's arguments
// and returns its exit status.
int RunWineGame(int argc, char** argv);

}  // namespace zintar::bench

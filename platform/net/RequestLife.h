#pragma once

namespace net {

// A request's life, and who moves it on at each step. The state is the main thread's (HttpRequest
// holds it); the transfer is the network thread's (NetworkThread, in TransferLanes while it waits).
//
//   ready ──── start: startAsynchronous, startSynchronous, its queue (main) ────▶ running
//    │  ▲                                                                          ▲
//    │  └── withdrawn before it started: its queue (main)                         │
//    ▼                                                                            │
//   reserved ─────▶ started ───────────────────────────────────────────────────────┘
//   its queue      launched in a place     heard with its transfer's news, in the task of
//   (main)         a good end of the       each piece, or found gone by the queue's next
//                  lane freed (network     withdrawal (main)
//                  thread)
//
//   ready, reserved, running ── end heard, cancel, lost transfer (main) ──▶ ended
//
// A lost transfer is one the network thread let go of without an end: whoever let go (the thread,
// or a caller's cancellation or withdrawal) tells its listener (HeldListener, Transfer.h); a caller
// waiting synchronously hears that at once, the main loop at the request's next look.
// `started` is the network thread's alone: until the main thread hears of it, it sees `reserved`.
// No news of a transfer is heard before its start, so none is kept for later.
enum class RequestLife { ready, reserved, running, ended };

}  // namespace net

#pragma once

namespace benchsupport {

// Keeps a loopback server and the program it serves each on a core of its own, so that both sides of
// a pair read from the server on the same core. A virtual machine's cores are not alike, nor is one
// core from one minute to the next (it runs wherever its host puts it): left to the scheduler, the two
// sides' reading threads sit on different cores, and the pair's ratio measures the cores.
// With fewer than two cores to run on, both calls leave placement to the system.

// Keeps the calling thread, and every thread it starts afterwards, on the program's core. Call it on
// the main thread before any other thread starts, from a static initialiser.
void keepProgramOnItsCore();

// Keeps the calling thread, and every thread it starts afterwards, on the server's core. Call it on the
// server's thread before the server starts its workers.
void keepServerOnItsCore();

}  // namespace benchsupport

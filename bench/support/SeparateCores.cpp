#include "bench/support/SeparateCores.h"

#include <pthread.h>
#include <sched.h>

#include <vector>

namespace benchsupport {
namespace {

struct Cores {
    int program = -1;
    int server = -1;
};

// The last two cores the process may run on, chosen once: before the main thread is kept on one.
const Cores& separateCores() {
    static const Cores cores = [] {
        Cores chosen;
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return chosen;
        std::vector<int> usable;
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (CPU_ISSET(cpu, &allowed)) usable.push_back(cpu);
        }
        if (usable.size() < 2) return chosen;
        chosen.program = usable[usable.size() - 2];
        chosen.server = usable.back();
        return chosen;
    }();
    return cores;
}

void keepCallingThreadOn(int cpu) {
    if (cpu < 0) return;
    cpu_set_t only;
    CPU_ZERO(&only);
    CPU_SET(cpu, &only);
    // Placement only steadies the figures: where it is refused, the run goes on unplaced.
    pthread_setaffinity_np(pthread_self(), sizeof only, &only);
}

}  // namespace

void keepProgramOnItsCore() { keepCallingThreadOn(separateCores().program); }

void keepServerOnItsCore() { keepCallingThreadOn(separateCores().server); }

}  // namespace benchsupport

// The one watcher of the run.
#include "watch.h"

namespace common {

Watcher_T *watch_detail::Watching = nullptr;

void Watch(Watcher_T *Given) { watch_detail::Watching = Given; }

void Stop_Watching(int Status) {
    Watcher_T *const Told = watch_detail::Watching;
    watch_detail::Watching = nullptr;  // nothing is told after the end, not even by a failed write
    if (Told != nullptr) Told->Ends(Status);
}

}  // namespace common

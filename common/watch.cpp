// The one watcher of the run.
#include "watch.h"

namespace common {

Watcher_T *watch_detail::Watching = nullptr;
bool watch_detail::Skimming = false;

void Watch(Watcher_T *Given) {
    watch_detail::Watching = Given;
    watch_detail::Skimming = false;
}

void Skim(bool On) { watch_detail::Skimming = On; }

void Stop_Watching(int Status) {
    Watcher_T *const Told = watch_detail::Watching;
    watch_detail::Watching = nullptr;  // nothing is told after the end, not even by a failed write
    watch_detail::Skimming = false;
    if (Told != nullptr) Told->Ends(Status);
}

}  // namespace common

// The whole dialogues of the watched copies, which the build makes from skelvar.h and
// brannoch.h: what a program runs while its trace is on.
#pragma once

namespace skelvar::watched {
void Run_Skelvar();
}

namespace brannoch::watched {
void Run_Brannoch();
}

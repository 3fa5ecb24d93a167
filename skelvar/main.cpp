#include "console.h"
#include "skelvar.h"

int main() {
    Attach_Standard_Console();
    Run_Skelvar();
    Flush_Console();
    return 0;
}

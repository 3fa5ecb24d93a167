#include "brannoch.h"
#include "console.h"

int main() {
    Attach_Standard_Console();
    Run_Brannoch();
    Flush_Console();
    return 0;
}

/*
 * Writes the loop's hint and prompt, leaving the flush to the console's next waiting read.
 */
#include "loop.h"

namespace common {

void Write_Menu_Hint() { Write_Text("\n m for menu \n"); }

void Write_Request_Prompt(std::int16_t RequestCount) {
    Write_Text("\n\nNext request [");
    Write_Number(RequestCount);
    Write_Text("] ==> ");
}

}  // namespace common

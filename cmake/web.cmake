# WebAssembly with Debian's Emscripten (its system libraries come prebuilt): the
# programs for the browser page, and the tests run under node.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
set(CMAKE_CROSSCOMPILING_EMULATOR node)  # the toolchain's own asks for a flag node 20 refuses
# Exceptions on (the default ignores them, which would lose the out-of-memory path);
# a read that waits gives control back to the page (Asyncify).
set(CMAKE_CXX_FLAGS_INIT "-fexceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-fexceptions -sASYNCIFY -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web,node -sWASM_ASYNC_COMPILATION=0")
